#include "app/main_controller.h"

#include "app/info_panels.h"
#include "app/main_window.h"

MainController::MainController(TForm1 &window, StartEnvironment environment, QObject *parent)
    : QObject(parent), m_window(window), m_environment(std::move(environment))
{
}

MainController::~MainController() = default;

void MainController::prepare()
{
    m_settings = ReadStartSettings(m_environment);
}

void MainController::firstShow()
{
    if (FirstShow(m_session, m_tdm, m_settings, m_environment.confFolder) == StartResult::Close) {
        m_window.close();
        return;
    }
    showAbsenceTypes();
    m_window.showLogonPanel();
    m_window.raise();
    m_window.activateWindow();
}

void MainController::showAbsenceTypes()
{
    for (int slot = 1; slot <= AbsenceTypes::kSlotCount; ++slot) {
        const AbsenceType &type = m_session.absenceTypes.slot(slot);
        m_window.absenceLegend()->setAbsenceType(slot, type.name, type.code);
    }
}

void MainController::runModal(const std::function<void()> &showDialog)
{
    BlankPageScope blank(m_window);
    showDialog();
}
