#pragma once

#include "entries/rule_and_plan_store.h"
#include "ui/common/time_field.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
struct Session;

// --- Working-time definitions: texts and rules ---------------------------------------------

inline const QString kStandardTemplateErrorTitle = QStringLiteral("Allgemeiner Fehler:");
inline const QString kStandardTemplateDeleteMessage = QStringLiteral("Die Standardvorlage kann nicht gelöscht werden!");
inline const QString kConfirmationTitle = QStringLiteral("Bestätigung:");

// "Soll die Zeitdefinition \"<name>\" wirklich gelöscht werden?\""
QString TimeDefinitionDeleteQuestion(const QString &name);

// A column value as the change lines show it: integers in decimal, truth
// values "True"/"False", texts as they are, date-times as hh.mm.ss and a
// missing value as a single blank.
QString TimeDefinitionValueText(const QVariant &value);

// "Zeitdefinition \"<name>\" wurde geändert." and one line
// "<column>: <old> -> <new>" per changed column, in column order.
QStringList TimeDefinitionChangedLines(const TimeDefinition &before, const TimeDefinition &after);
QStringList TimeDefinitionAddedLines(const TimeDefinition &added);
QStringList TimeDefinitionDeletedLines(const TimeDefinition &deleted);

// The seven time edits of the definition dialog, in dialog order.
enum class RuleTimeField { BeginnGrenzzeit, EndeGrenzzeit, MaxTagesstunden, MaxMinSchwanger, maxBlockeingabe, MinPause, MinPauseabends };
inline constexpr int kRuleTimeFieldCount = 7;
// The four break thresholds: worked time and minimum break of rule 1, then of rule 2.
enum class RuleThreshold { firstminsumme, firstminpause, secminsumme, secminpause };
inline constexpr int kRuleThresholdCount = 4;

// What the definition dialog shows when "&Speichern" is pressed.
struct TimeDefinitionForm {
    QString name;
    std::array<QString, kRuleTimeFieldCount> times;       // by RuleTimeField
    int windowAction = 0;                                  // 1…3, 0 when no box is checked
    int maxAction = 0;                                     // 1…3, 0 when no box is checked
    std::array<QString, kRuleThresholdCount> thresholds;   // by RuleThreshold, HH.MM or empty
    bool eventRow = false;
};

// The row as saving writes it: the texts taken over, each checked action
// stored (an unchecked group leaves its column), each threshold that is not
// empty parsed as a time of day (an empty one leaves its column), and
// `Veranstaltungszeile` from the check box. An empty text whose column is
// missing stays missing. A threshold that is no time of day throws
// ConversionError.
TimeDefinition ApplyTimeDefinitionForm(const TimeDefinition &row, const TimeDefinitionForm &form);

// After a definition changed or went: when the shown employee uses it, his
// rule values are read again (the defaults when the definition is gone).
void RefreshShownEmployeeRules(Session &session, int changedDefinitionId);

// --- "Zeitdefinition" ------------------------------------------------------------------------

// One working-time definition in new mode or edit mode.
// Form `TForm12`.
class WorkingTimeRuleDialog : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { New, Edit };

    explicit WorkingTimeRuleDialog(Session &session, QWidget *parent = nullptr);

    // Shows the dialog modally for a new definition; its `ID` when saved.
    std::optional<int> addDefinition();
    // Shows the dialog modally on a stored definition; true when saved.
    bool editDefinition(const TimeDefinition &stored);

    Mode mode() const { return m_mode; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QLineEdit *timeEdit(RuleTimeField field) const { return m_timeEdits[static_cast<int>(field)]; }
    QLineEdit *thresholdEdit(RuleThreshold threshold) const { return m_thresholdEdits[static_cast<int>(threshold)]; }
    // The action boxes by number 1…3.
    QCheckBox *windowActionBox(int action) const { return m_windowActions[action - 1]; }
    QCheckBox *maxActionBox(int action) const { return m_maxActions[action - 1]; }
    QCheckBox *eventRowBox() const { return m_eventRowBox; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    QWidget *buildTimeGroup();
    QWidget *buildActionGroup(const QString &caption, std::array<QCheckBox *, 3> &boxes, const QStringList &texts);
    QWidget *buildThresholdGroup();
    bool run(Mode mode, const TimeDefinition &row);
    void showRow(const TimeDefinition &row);
    void showActions(const TimeDefinition &row);
    void showThresholds(const TimeDefinition &row);
    TimeDefinitionForm enteredForm() const;
    void normaliseTimeField(QLineEdit *edit);
    void saveClicked();

    Session &m_session;
    Mode m_mode = Mode::New;
    TimeDefinition m_before;
    std::optional<int> m_savedId;
    QLineEdit *m_nameEdit;
    std::array<QLineEdit *, kRuleTimeFieldCount> m_timeEdits{};
    std::array<QLineEdit *, kRuleThresholdCount> m_thresholdEdits{};
    std::array<QCheckBox *, 3> m_windowActions{};
    std::array<QCheckBox *, 3> m_maxActions{};
    QCheckBox *m_eventRowBox;
    QPushButton *m_saveButton;
    QPushButton *m_cancelButton;
};

// --- "Zeitdefinitionen" --------------------------------------------------------------------------

// The list of the working-time definitions with the values of the selected one.
// Form `TForm11`.
class WorkingTimeRuleListDialog : public QDialog
{
    Q_OBJECT

public:
    enum Command { AddEntry, DeleteEntry, EditEntry, Close, CommandCount };
    // The read-only values of the selected definition, in dialog order.
    enum Value { BeginnGrenzzeit, EndeGrenzzeit, MaxTagesstunden, MaxMinSchwanger, maxBlockeingabe, MinPause, ValueCount };

    WorkingTimeRuleListDialog(Session &session, WorkingTimeRuleDialog &editor, QWidget *parent = nullptr);

    QPushButton *button(Command command) const { return m_buttons[command]; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *valueField(Value value) const { return m_values[value]; }
    // The definitions the grid shows, in grid order.
    const QList<TimeDefinition> &definitions() const { return m_definitions; }
    // Selects the grid row of the definition; false when it is not listed.
    bool selectDefinition(int id);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildValueColumn();
    void load(std::optional<int> selectId);
    void showSelectedValues();
    const TimeDefinition *selected() const;
    void addClicked();
    void deleteClicked();
    void editClicked();

    Session &m_session;
    WorkingTimeRuleDialog &m_editor;
    QList<TimeDefinition> m_definitions;
    QStandardItemModel *m_model;
    QTableView *m_grid;
    std::array<QLineEdit *, ValueCount> m_values{};
    QPushButton *m_buttons[CommandCount] = {};
};
