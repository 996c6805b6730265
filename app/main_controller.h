#pragma once

#include "app/program_start.h"
#include "app/session.h"
#include "store/tdm.h"

#include <QObject>
#include <functional>
#include <memory>

class TForm1;

// Drives the main window with the session: the start, the logon and log-off,
// the shown employee and period, and the rule by which every ribbon command
// opens its dialog.
class MainController : public QObject
{
    Q_OBJECT

public:
    MainController(TForm1 &window, StartEnvironment environment, QObject *parent = nullptr);
    ~MainController() override;

    // Creation of the window: reads the settings (asking for a missing
    // embedded database). Call before the window is shown.
    void prepare();
    // First show: connects and loads the session; closes the window when the
    // program must end.
    void firstShow();

    Session &session() { return m_session; }
    TDM &tdm() { return m_tdm; }

    // A modal dialog from a ribbon command: the blank page is shown and the
    // idle timer stopped while it is open, then both are restored.
    void runModal(const std::function<void()> &showDialog);

private:
    void showAbsenceTypes();

    TForm1 &m_window;
    StartEnvironment m_environment;
    ConnectionSettings m_settings;
    TDM m_tdm;
    Session m_session;
};
