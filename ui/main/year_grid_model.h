#pragma once

#include "accounts/account_rows.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>

// Columns of the year grid.
enum YearGridColumn {
    YearWeekColumn,         // "Woche": the period label `Anzeigeabr`
    YearAgreedTimeColumn,   // "vereinb. Arbeitszeit": `ZeigeVelkor`
    YearEnteredTimeColumn,  // "eingetr. Arbeitszeit": `getArbeitszeit`
    YearDeviationColumn,    // "Abweichung": `Zeit`
    YearBalanceColumn,      // "Kontostand": `KStand`
    YearReasonColumn,       // "Begründung": `Begruendung`
    YearNoteColumn,         // "Vermerk": `Vermerk`
    YearGridColumnCount
};

QString YearGridCaption(int column);

// Background of data row `row` (counted from 0) of the lists of the main
// window that alternate: the first data row and every second one after it
// 249/255/225, the rows between 223/235/255.
QColor AlternatingRowBackground(int row);

// Background of a cell of the year list (`row` counted from 0 over the data
// rows): the period label keeps the grid's colour (invalid colour); the other
// columns alternate, the first data row and every second one after it
// 249/255/225, the rows between 223/235/255.
QColor YearGridBackground(int row, int column);

// Whether a cell's text is red: "Abweichung" and "Kontostand" when they
// contain "-", the period label and "Abweichung" in the paid-out row
// ("./. Ausb.").
bool YearGridTextIsRed(int column, const QString &periodLabel, const QString &text);

// The settlement rows of one year as the year page lists them, in the order
// of YearListRows() (year row first, paid-out row last).
class YearGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit YearGridModel(QObject *parent = nullptr);

    void setRows(const QList<SettlementRow> &yearList, SettlementKind kind);
    const SettlementRow &row(int index) const;
    SettlementKind kind() const;

    // The text of a cell, with the calculated period label and agreed time.
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QList<SettlementRow> m_rows;
    SettlementKind m_kind = SettlementKind::Weekly;
};
