#pragma once

#include <QColor>
#include <QFrame>

class QLabel;
class QPalette;

// The colours of the window's own panels and bars in one design, taken from
// the application's palette so that every text stands on a background it is
// readable on.
struct WindowColours
{
    QColor window;       // work area, logon page, period bar
    QColor windowText;   // texts on the window colour
    QColor windowAccent; // the period's name
    QColor base;         // panels
    QColor text;         // texts on panels
    QColor baseAccent;   // the logon title
    QColor negative;     // negative values on panels
    QColor border;       // panel borders and the period bar's bottom line
    QColor button;       // panel caption bars
    QColor buttonText;   // panel captions
};

WindowColours WindowColoursOf(const QPalette &palette);

// Gives a widget's texts (labels, and the captions of tool buttons) one colour.
void SetTextColour(QWidget *widget, const QColor &colour);

// A panel drawn as a box of one colour with rounded corners and a border
// line of one pixel, inside which its layout lies.
class RoundedPanel : public QFrame
{
    Q_OBJECT

public:
    RoundedPanel(qreal radius, QWidget *parent);

    // Fill, border line and the colour of the panel's texts.
    void setPanelColours(const QColor &background, const QColor &border, const QColor &text);
    QColor background() const { return m_background; }
    QColor border() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;
    qreal radius() const { return m_radius; }

private:
    qreal m_radius;
    QColor m_background;
    QColor m_border;
};
