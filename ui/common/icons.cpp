/*
 * Builds command icons. ThemeIcon first looks in the program's compiled resources for
 * ":/icons/<name>.png" under each usable name in turn and returns the first one found. Otherwise
 * it returns an icon backed by ThemeIconEngine, which keeps the names and the fallback. On the
 * first paint, pixmap or size query, the engine resolves them once through the desktop theme or
 * the style's standard pixmap. It then caches that icon and forwards every later query to it.
 */
#include "ui/common/icons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>

#include <optional>

namespace {

// Looks the theme up only when the icon is first drawn or measured: the
// search through the theme folders is the costly part, and most commands
// (on ribbon pages not shown, in menus not opened) are never drawn at start.
class ThemeIconEngine final : public QIconEngine
{
public:
    ThemeIconEngine(QStringList names, QStyle::StandardPixmap fallback)
        : m_names(std::move(names)), m_fallback(fallback)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return false; } // the style's icon stands in
    QString key() const override { return QStringLiteral("VelkorThemeIcon"); }
    // The default copy takes the names, the fallback and any icon already cached, so a clone of a
    // resolved engine does not search the theme again.
    QIconEngine *clone() const override { return new ThemeIconEngine(*this); }

private:
    // Every overridden query goes through here; it is non-const because the first call fills the
    // cache, and later calls return the cached icon.
    const QIcon &icon()
    {
        if (!m_icon)
            m_icon = resolve();
        return *m_icon;
    }

    // Names are tried in the order given and the first one the theme knows wins; when none match,
    // or the list is empty, the style's standard icon for the fallback is used.
    QIcon resolve() const
    {
        for (const QString &name : m_names) {
            const QIcon icon = QIcon::fromTheme(name);
            if (!icon.isNull())
                return icon;
        }
        return QApplication::style()->standardIcon(m_fallback);
    }

    QStringList m_names;
    QStyle::StandardPixmap m_fallback;
    std::optional<QIcon> m_icon;
};

} // namespace

QIcon ThemeIcon(std::initializer_list<const char *> names, QStyle::StandardPixmap fallback)
{
    QStringList usable;
    for (const char *name : names) {
        // Null pointers and empty strings are dropped, so neither the resource check nor the theme
        // search sees them; {nullptr, "", "document-save"} keeps only "document-save".
        if (name && *name)
            usable << QString::fromLatin1(name);
    }
    // Every name is checked for a compiled copy before the theme is consulted at all, so a later
    // name with a copy beats an earlier name the theme would know.
    for (const QString &name : usable) {
        const QString compiledIn = QStringLiteral(":/icons/%1.png").arg(name);
        if (QFile::exists(compiledIn))
            return QIcon(compiledIn);
    }
    return QIcon(new ThemeIconEngine(usable, fallback));
}
