#pragma once

#include <QPalette>
#include <QString>

#include <functional>
#include <span>

class QApplication;
class QMenu;
class QWidget;

// One entry of "Design auswählen": the stored number and the menu caption.
struct Design {
    int number;
    const char *caption;
};

inline constexpr int kDefaultDesign = 15;

// The 18 offered designs in menu order (9 and 17 are never offered).
std::span<const Design> DesignsInMenuOrder();

// The menu caption of an offered design; empty for any other number.
QString DesignCaption(int design);

// The design that is shown for a stored number: the number itself when the
// menu offers it, otherwise the default.
int EffectiveDesign(int stored);

// How a design looks: a palette for the Fusion style and whether the whole
// program writes in a monospaced font. No style sheet: an application-wide
// sheet makes Qt restyle every widget, which costs more than the rest of
// the start together.
struct DesignLook {
    QPalette palette;
    bool monospace = false;
};

// The look of a design number (any number not offered looks like the default).
DesignLook LookOfDesign(int design);

// Applies the look of the design to the whole application and returns the
// design shown (EffectiveDesign of the number).
int setMyStyle(QApplication &application, int design);

// Builds "Design auswählen": one checkable entry per design in menu order,
// each carrying its number as data, the current one checked. Choosing an
// entry checks it and calls onChoice with its number.
QMenu *CreateDesignMenu(QWidget *parent, int currentDesign, std::function<void(int)> onChoice);

// Checks the entry of the design (and no other) in a menu built above.
void CheckDesignEntry(QMenu &menu, int design);

// The number of the checked entry, 0 when none is checked.
int CheckedDesign(const QMenu &menu);
