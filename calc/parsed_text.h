#pragma once

#include <QString>
#include <QStringView>
#include <concepts>
#include <optional>

// A stored text together with the number it gives, read once when the text is
// set. Rule values that the day computation needs for every row (release
// window, block maximum, surcharge windows and percentages) are read when the
// employee's rules are loaded, not again for each row, and a value can never
// disagree with its text: the only way to change the text is to set it anew.
// Equality is the text's; the number follows from it.
template <std::optional<int> (*Read)(QStringView)>
class ParsedText
{
public:
    ParsedText() : m_value(Read(QStringView())) {}
    // Implicit: rule values are set from their column texts.
    ParsedText(const QString &text) : m_text(text), m_value(Read(m_text)) {}
    template <typename Text>
        requires(std::convertible_to<const Text &, QString> && !std::same_as<Text, QString>)
    ParsedText(const Text &text) : ParsedText(QString(text))
    {
    }

    void clear() { *this = ParsedText(); }

    const QString &text() const { return m_text; }
    operator const QString &() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    // What the text gives; nothing when it gives nothing.
    std::optional<int> value() const { return m_value; }

    friend bool operator==(const ParsedText &a, const ParsedText &b) { return a.m_text == b.m_text; }
    friend bool operator==(const ParsedText &a, const QString &b) { return a.m_text == b; }

private:
    QString m_text;
    std::optional<int> m_value;
};
