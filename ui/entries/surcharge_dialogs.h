#pragma once

#include "calc/surcharge_definitions.h"

#include <QDialog>
#include <QList>
#include <array>
#include <optional>

class ListNameDialog;
class Permissions;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
struct Session;

// The dialog "Aufschlag": one surcharge in new mode or edit mode.
// Form `TForm9`.
class SurchargeDialog : public QDialog
{
    Q_OBJECT

public:
    SurchargeDialog(Session &session, const Permissions &permissions, QWidget *parent = nullptr);

    // Shows the dialog modally for a new surcharge (no day, no holiday, not
    // the whole day); its `ID`, nothing when cancelled.
    std::optional<int> addSurcharge();
    // Shows the dialog modally on a surcharge; true when the change was stored.
    bool changeSurcharge(const SurchargeDefinition &surcharge);

    QLineEdit *nameEdit() const { return m_nameEdit; }
    QCheckBox *dayBox(int mondayFirst) const { return m_dayBoxes.at(std::size_t(mondayFirst)); }
    QCheckBox *holidayBox() const { return m_holidayBox; }
    QCheckBox *wholeDayBox() const { return m_wholeDayBox; }
    QLineEdit *fromEdit() const { return m_fromEdit; }
    QLineEdit *tillEdit() const { return m_tillEdit; }
    QLineEdit *percentageEdit() const { return m_percentageEdit; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    bool run(bool adding, const SurchargeDefinition &surcharge);
    SurchargeDefinition entered() const;
    void okClicked();

    Session &m_session;
    const Permissions &m_permissions;
    bool m_adding = true;
    SurchargeDefinition m_before;
    std::optional<int> m_savedId;
    QLineEdit *m_nameEdit;
    std::array<QCheckBox *, 7> m_dayBoxes{};
    QCheckBox *m_holidayBox;
    QCheckBox *m_wholeDayBox;
    QLineEdit *m_fromEdit;
    QLineEdit *m_tillEdit;
    QLineEdit *m_percentageEdit;
    QPushButton *m_okButton;
    QPushButton *m_cancelButton;
};

// The dialog "Aufschläge:": the surcharge lists, the surcharges assigned to
// the current list and all surcharges, with the commands that maintain them.
// Form `TForm8`.
class SurchargeListsDialog : public QDialog
{
    Q_OBJECT

public:
    enum Command {
        AddList,          // "&Hinzufügen"
        EditList,         // "&Bearbeiten"
        DeleteList,       // "Lös&chen"
        Assign,           // "<"
        Unassign,         // ">"
        AddSurchargeEntry,    // "Eintrag hinzufügen"
        EditSurchargeEntry,   // "Eintrag bearbeiten"
        DeleteSurchargeEntry, // "Eintrag löschen"
        Close,            // "S&chließen"
        CommandCount
    };

    SurchargeListsDialog(Session &session, const Permissions &permissions, SurchargeDialog &surchargeEditor,
                         ListNameDialog &listNameDialog, QWidget *parent = nullptr);

    // Shows the dialog modally when the user has the right for it; otherwise
    // the refusal is shown and the dialog stays closed.
    void execChecked();

    QPushButton *button(Command command) const { return m_buttons[command]; }
    QTableView *listGrid() const { return m_listGrid; }
    QTableView *assignedGrid() const { return m_assignedGrid; }
    QTableView *surchargeGrid() const { return m_surchargeGrid; }

    // The rows the grids show, in grid order.
    const QList<SurchargeList> &lists() const { return m_lists; }
    const QList<SurchargeAssignment> &assignments() const { return m_assigned; }
    const QList<SurchargeDefinition> &surcharges() const { return m_surcharges; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();

    void FormShow();
    void addListClicked();
    void editListClicked();
    void deleteListClicked();
    void assignClicked();
    void unassignClicked();
    void addSurchargeClicked();
    void editSurchargeClicked();
    void deleteSurchargeClicked();

    void loadLists(std::optional<int> selectId);
    void loadAssigned(std::optional<int> selectId);
    void loadSurcharges(std::optional<int> selectId);

    const SurchargeList *currentList() const;
    const SurchargeAssignment *currentAssignment() const;
    const SurchargeDefinition *currentSurcharge() const;

    Session &m_session;
    const Permissions &m_permissions;
    SurchargeDialog &m_surchargeEditor;
    ListNameDialog &m_listNameDialog;
    QList<SurchargeList> m_lists;
    QList<SurchargeAssignment> m_assigned;
    QList<SurchargeDefinition> m_surcharges;
    QStandardItemModel *m_listModel;
    QStandardItemModel *m_assignedModel;
    QStandardItemModel *m_surchargeModel;
    QTableView *m_listGrid;
    QTableView *m_assignedGrid;
    QTableView *m_surchargeGrid;
    QPushButton *m_buttons[CommandCount] = {};
};
