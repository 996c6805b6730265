#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

// Runs a step once the modal loop of a dialog is running, so that a test can
// fill and close a dialog that the code under test opens with exec(). A step
// that finds its dialog not shown does nothing and counts as missed.
class ModalDriver
{
public:
    void whenShown(QDialog &dialog, std::function<void()> step)
    {
        QTimer::singleShot(0, &dialog, [this, &dialog, step = std::move(step)] {
            if (!dialog.isVisible()) {
                ++missed;
                return;
            }
            step();
        });
    }

    int missed = 0;
};
