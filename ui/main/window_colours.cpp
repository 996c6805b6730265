/*
 * Derives the window's panel and bar colours from a palette, passing each text colour through
 * ReadableOr against the background it is drawn on. SetTextColour gives a widget one text colour
 * through a palette holding only the text roles. RoundedPanel stores its fill and border and
 * paints itself from them.
 */
#include "ui/main/window_colours.h"

#include "ui/common/readable_colours.h"

#include <QPainter>
#include <QPalette>
#include <QToolButton>

WindowColours WindowColoursOf(const QPalette &palette)
{
    WindowColours colours;
    colours.window = palette.color(QPalette::Window);
    colours.base = palette.color(QPalette::Base);
    colours.button = palette.color(QPalette::Button);
    colours.text = ReadableOr(palette.color(QPalette::Text), colours.base);
    colours.windowText = ReadableOr(palette.color(QPalette::WindowText), colours.window);
    colours.windowAccent = ReadableOr(palette.color(QPalette::Highlight), colours.window);
    colours.baseAccent = ReadableOr(palette.color(QPalette::Highlight), colours.base);
    colours.negative = NegativeTextOn(colours.base);
    // A quarter of the way from the panel's colour to its text.
    const QColor &text = colours.text, &base = colours.base;
    // Worked example: black text on a white base gives 0.75 in each channel, which stored at eight
    // bits is #bfbfbf.
    colours.border = QColor::fromRgbF((text.redF() + 3 * base.redF()) / 4, (text.greenF() + 3 * base.greenF()) / 4,
                                      (text.blueF() + 3 * base.blueF()) / 4);
    colours.border = QColor(colours.border.name()); // eight bits a channel, as drawn
    colours.buttonText = ReadableOr(palette.color(QPalette::ButtonText), colours.button);
    return colours;
}

void SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette; // only these roles; the others stay inherited from the parent
    palette.setColor(QPalette::WindowText, colour);
    if (qobject_cast<QToolButton *>(widget))
        palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

RoundedPanel::RoundedPanel(qreal radius, QWidget *parent) : QFrame(parent), m_radius(radius)
{
    setFrameShape(QFrame::NoFrame);
    // The border line takes one pixel on every side.
    setContentsMargins(1, 1, 1, 1);
}

// The text colour is applied on every call; a repaint happens only when the fill or the border
// changes.
void RoundedPanel::setPanelColours(const QColor &background, const QColor &border, const QColor &text)
{
    SetTextColour(this, text);
    if (m_background == background && m_border == border)
        return;
    m_background = background;
    m_border = border;
    update();
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    // A default QColor is invalid, so nothing is painted until setPanelColours has been called.
    if (!m_background.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_border, 1));
    painter.setBrush(m_background);
    // The half-pixel inset puts the one-pixel antialiased line on pixel centres inside the widget,
    // so it is not clipped at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}
