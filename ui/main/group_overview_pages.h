#pragma once

#include "reports/group_overview.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;
class QToolButton;

// Background and bold text of a phase cell ("Grün" lime, "Gelb" yellow,
// "Rot" red); invalid colour for any other text.
QColor PhaseCellColour(const QString &text);

// The grid of the group overview: one row per employee with the texts of
// GroupOverviewCells (cell 0 the id); without employees one empty row.
// Rows alternate in colour; in column 6 "Grün", "Gelb" and "Rot" colour the
// cell and are bold.
class GroupOverviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kPhaseColumn = 6;

    explicit GroupOverviewModel(QObject *parent = nullptr);

    void setColumns(const QList<GroupOverviewColumn> &columns);
    const QList<GroupOverviewColumn> &columns() const { return m_columns; }
    int columnOf(const QString &header) const;

    // Back to one empty row.
    void clearRows();
    // The rows of the employees, in one go; none leaves one empty row.
    void setRows(const QList<QStringList> &rows);
    QStringList rowCells(int row) const;
    QList<QStringList> allRows() const { return m_rows; }
    // The employee of a row; 0 for the empty row.
    int employeeId(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<GroupOverviewColumn> m_columns;
    QList<QStringList> m_rows;
};

// The grid of the older overview: "Name" (`Fullname`), "Gruppe",
// "Arbeitszeit", "Kontostand", "Phase"; rows alternate, the phase column is
// coloured like the overview's.
class OlderGroupOverviewModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { NameColumn, GroupColumn, WorkingTimeColumn, BalanceColumn, PhaseColumn, ColumnCount };

    explicit OlderGroupOverviewModel(QObject *parent = nullptr);

    void setEmployees(const QList<OlderOverviewEmployee> &employees, bool showPhases);
    const QList<OlderOverviewEmployee> &employees() const { return m_employees; }
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<OlderOverviewEmployee> m_employees;
    bool m_showPhases = false;
};

// Page "Gruppenübersicht": "Gruppe:" with the group choice (the group ids
// as item data), "Anzeigejahr:" with the year field and its buttons,
// "Aktualisieren", the grid, and the column panel "zus. Daten:" (the column
// ids as item data).
class GroupOverviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GroupOverviewWidget(QWidget *parent = nullptr);

    QComboBox *groupBox() const { return m_group; }
    QLineEdit *yearField() const { return m_year; }
    QToolButton *previousYearButton() const { return m_previousYear; }
    QToolButton *nextYearButton() const { return m_nextYear; }
    QPushButton *refreshButton() const { return m_refresh; }
    QTableView *grid() const { return m_grid; }
    QWidget *columnPanel() const { return m_columnPanel; }
    QListWidget *columnList() const { return m_columnList; }

private:
    QComboBox *m_group;
    QLineEdit *m_year;
    QToolButton *m_previousYear;
    QToolButton *m_nextYear;
    QPushButton *m_refresh;
    QTableView *m_grid;
    QWidget *m_columnPanel;
    QListWidget *m_columnList;
};

// The older page "&Gruppenübersicht" (tab hidden, reached by keyboard): the
// group choice, year controls that stay hidden, "Aktualisieren" and the grid.
class OlderGroupOverviewWidget : public QWidget
{
    Q_OBJECT

public:
    explicit OlderGroupOverviewWidget(QWidget *parent = nullptr);

    QComboBox *groupBox() const { return m_group; }
    QWidget *yearControls() const { return m_yearControls; }
    QPushButton *refreshButton() const { return m_refresh; }
    QTableView *grid() const { return m_grid; }

private:
    QComboBox *m_group;
    QWidget *m_yearControls;
    QPushButton *m_refresh;
    QTableView *m_grid;
};
