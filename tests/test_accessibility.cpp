// What a screen reader is told about the window: the order box's name, the
// three tables with their data cells and headers, the editor, the status
// line, and the events as the user works.
#include "Application.h"
#include "Button.h"
#include "ExactCheck.h"
#include "StatusLine.h"
#include "StringGrid.h"
#include "StringGridAccessible.h"
#include "Unit1.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <climits>
#include <memory>

namespace {

// One event as a client would have read it when it arrived.
struct Seen {
    QAccessible::Event type;
    QObject *object;              // the widget, for events about a widget (a table, the editor)
    QAccessibleInterface *iface;  // the object, for events about a cell or an announcement
    int col = -1;                 // a data cell's place in its table
    int row = -1;
    QString name;                 // a cell's or an announcement's, and the name a focused widget had
    QAccessible::Role role = QAccessible::NoRole;
};

QList<Seen> seen;

void record(QAccessibleEvent *event)
{
    Seen s{event->type(), event->object(), nullptr, -1, -1, {}};
    if (!event->object()) {
        s.iface = event->accessibleInterface();
        if (s.iface) {
            s.name = s.iface->text(QAccessible::Name);
            s.role = s.iface->role();
        }
        if (s.iface && s.iface->tableCellInterface()) {
            s.col = s.iface->tableCellInterface()->columnIndex();
            s.row = s.iface->tableCellInterface()->rowIndex();
        }
    } else if (event->type() == QAccessible::Focus) {
        s.name = event->accessibleInterface()->text(QAccessible::Name);
    }
    seen.append(s);
}

QAccessibleInterface *of(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QAccessibleTableInterface *tableOf(TStringGrid *grid)
{
    return of(grid)->tableInterface();
}

// A cell by the grid's own column and row, fixed ones included.
QAccessibleInterface *gridCell(TStringGrid *grid, int col, int row)
{
    return static_cast<TStringGridAccessible *>(of(grid))->cell(col, row);
}

// The events of one kind about one widget since the last clear.
int widgetEvents(QAccessible::Event type, QObject *widget)
{
    int count = 0;
    for (const Seen &s : std::as_const(seen))
        count += s.type == type && s.object == widget;
    return count;
}

// Announcements since the last clear: notifications that turned up.
QList<Seen> announcements()
{
    QList<Seen> shown;
    for (const Seen &s : std::as_const(seen))
        if (s.type == QAccessible::ObjectShow && s.role == QAccessible::Notification)
            shown.append(s);
    return shown;
}

// The cell events of one kind since the last clear, as (col, row).
QList<QPoint> cellEvents(QAccessible::Event type)
{
    QList<QPoint> cells;
    for (const Seen &s : std::as_const(seen))
        if (s.type == type && s.iface && s.col >= 0)
            cells.append(QPoint(s.col, s.row));
    return cells;
}

// Where a client that takes the last focus event it hears thinks the focus is.
QPoint lastFocus()
{
    for (auto s = seen.crbegin(); s != seen.crend(); ++s)
        if (s->type == QAccessible::Focus)
            return QPoint(s->col, s->row);
    return QPoint(-2, -2);
}

int tableEvents(QAccessible::Event type, QObject *grid)
{
    int count = 0;
    for (const Seen &s : std::as_const(seen))
        count += s.type == type && (s.object == grid || (s.iface && s.iface->object() == grid));
    return count;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void orderBoxIsNamedByItsLabel();
    void windowIsAFrameWithItsTitle();
    void tablesAreNamed_data();
    void tablesAreNamed();
    void tablesCountDataCells_data();
    void tablesCountDataCells();
    void headersNameWhatTheyShow_data();
    void headersNameWhatTheyShow();
    void largestOrderIsServedOnDemand();
    void cellRoles_data();
    void cellRoles();
    void solutionIsReadOnly();
    void typedAndSolvedTextsAreReadable();
    void emptyCellsSayWhereTheyAre_data();
    void emptyCellsSayWhereTheyAre();
    void staleSolutionIsDescribed();
    void focusFollowsCurrentCell();
    void editorIsNamedAfterItsCell_data();
    void editorIsNamedAfterItsCell();
    void editorHasTheFocusBeforeItsText_data();
    void editorHasTheFocusBeforeItsText();
    void statusLineIsAStatusBar();
    void solveOutcomesAreAnnounced_data();
    void solveOutcomesAreAnnounced();
    void announcementWaitsForAnOpeningBox();
    void countChangeDropsGoneCells();
    void growingSelectionIsReported();
    void cellObjectsAreStableAndBounded();

private:
    void showAndFocus(QWidget *widget);
    TStringGrid *grid(int number) const
    {
        return QList<TStringGrid *>{form_->StringGrid1, form_->StringGrid2, form_->StringGrid3}[number - 1];
    }

    std::unique_ptr<TForm1> form_;
    QStringList &reports_ = Reported().texts;
};

void TestAccessibility::initTestCase()
{
    // What a screen reader's arrival does on a desktop; the offscreen platform has no bus to hear it on.
    QGuiApplicationPrivate::platformIntegration()->accessibility()->setActive(true);
    QAccessible::installUpdateHandler(record);
    QVERIFY(QAccessible::isActive());
}

void TestAccessibility::init()
{
    reports_.clear();
    form_ = std::make_unique<TForm1>(96);
    Form1 = form_.get();
    seen.clear();
}

void TestAccessibility::cleanup()
{
    Form1 = nullptr;
    form_.reset();
}

void TestAccessibility::showAndFocus(QWidget *widget)
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
}

void TestAccessibility::orderBoxIsNamedByItsLabel()
{
    QAccessibleInterface *edit = of(form_->Edit1);
    QCOMPARE(edit->text(QAccessible::Name), "Порядок СЛАУ");
    const auto labels = edit->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), form_->Label1);
    // A buddy label takes an Alt+letter shortcut only from a marked letter; this one has none.
    QVERIFY(QKeySequence::mnemonic(form_->Label1->text()).isEmpty());
}

// A frame, as a main window is: a screen reader reads its title, and looks for the status bar in it.
void TestAccessibility::windowIsAFrameWithItsTitle()
{
    QAccessibleInterface *window = of(form_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name),
             "Мерельдант      Решение систем линейных алгебраических уравнений    A*X=B    методом Гаусса");
}

void TestAccessibility::tablesAreNamed_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::newRow("A") << 0 << "Матрица A";
    QTest::newRow("B") << 1 << "Вектор B";
    QTest::newRow("X") << 2 << "Решение X";
}

void TestAccessibility::tablesAreNamed()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    TStringGrid *grid = QList<TStringGrid *>{form_->StringGrid1, form_->StringGrid2, form_->StringGrid3}[index];
    QAccessibleInterface *table = of(grid);
    QCOMPARE(table->role(), QAccessible::Table);
    QCOMPARE(table->text(QAccessible::Name), name);
    QVERIFY(table->tableInterface());
    // Reachable from the window the way a screen reader walks the tree.
    QAccessibleInterface *up = table;
    while (up && up->object() != form_.get())
        up = up->parent();
    QVERIFY(up);
}

// The tables count what the user fills in, not the headers: n × n and n × 1
// for every order, and a cell's place is the one the user counts from the
// top-left data cell, from 0.
void TestAccessibility::tablesCountDataCells_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("count");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("2") << "2" << 2;
    QTest::newRow("3") << "3" << 3;
    QTest::newRow("30") << "30" << 30;
    // Order 0 takes the header row and column away for good: the one cell left is data.
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("-7") << "-7" << 1;
    QTest::newRow("2147483646") << "2147483646" << INT_MAX - 1;
}

void TestAccessibility::tablesCountDataCells()
{
    QFETCH(QString, order);
    QFETCH(int, count);
    // Orders «Изменить порядок» refuses reach the tables only through the order's keeper.
    if (count >= 2 && count <= 31)
        SetOrder(*form_, order);
    else
        form_->applyOrder(order.toInt(), std::nullopt);
    QVERIFY(reports_.isEmpty());
    QCOMPARE(tableOf(form_->StringGrid1)->rowCount(), count);
    QCOMPARE(tableOf(form_->StringGrid1)->columnCount(), count);
    for (TStringGrid *vector : {form_->StringGrid2, form_->StringGrid3}) {
        QCOMPARE(tableOf(vector)->rowCount(), count);
        QCOMPARE(tableOf(vector)->columnCount(), 1);
    }

    // The first and the last cell in range are served, each the grid's cell past the headers.
    for (TStringGrid *g : {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3}) {
        QAccessibleTableInterface *table = tableOf(g);
        const int lastCol = table->columnCount() - 1;
        for (const QPoint &at : {QPoint(0, 0), QPoint(lastCol, count - 1)}) {
            g->setCell(g->fixedCols() + at.x(), g->fixedRows() + at.y(), QStringLiteral("here"));
            QAccessibleInterface *cell = table->cellAt(at.y(), at.x());
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::Cell);
            QCOMPARE(cell->text(QAccessible::Name), "here");
            QCOMPARE(cell->tableCellInterface()->rowIndex(), at.y());
            QCOMPARE(cell->tableCellInterface()->columnIndex(), at.x());
            QCOMPARE(cell->tableCellInterface()->table(), of(g));
            g->setCell(g->fixedCols() + at.x(), g->fixedRows() + at.y(), QString());
        }
        QVERIFY(!table->cellAt(count, 0));
        QVERIFY(!table->cellAt(0, lastCol + 1));
        QVERIFY(!table->cellAt(-1, 0));
        QVERIFY(!table->cellAt(0, -1));
    }
}

// The header row and column are the table's headers, each named with what
// it shows: A's row and column numbers as painted, B's and X's letter.
void TestAccessibility::headersNameWhatTheyShow_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("last"); // the last data row and column
    QTest::newRow("3") << "3" << 2;
    QTest::newRow("30") << "30" << 29;
    QTest::newRow("2147483646") << "2147483646" << INT_MAX - 2;
}

void TestAccessibility::headersNameWhatTheyShow()
{
    QFETCH(QString, order);
    QFETCH(int, last);
    // Beyond 30 through the order's keeper: «Изменить порядок» refuses it.
    if (last < 30)
        SetOrder(*form_, order);
    else
        form_->applyOrder(order.toInt(), std::nullopt);
    QAccessibleTableInterface *a = tableOf(form_->StringGrid1);
    for (int i : {0, 1, last / 2, last}) {
        const QString number = QString::number(qint64(i) + 1);
        const auto top = a->cellAt(last, i)->tableCellInterface()->columnHeaderCells();
        const auto side = a->cellAt(i, last)->tableCellInterface()->rowHeaderCells();
        QCOMPARE(top.size(), 1);
        QCOMPARE(side.size(), 1);
        QCOMPARE(top.first()->role(), QAccessible::ColumnHeader);
        QCOMPARE(top.first()->text(QAccessible::Name), number);
        QCOMPARE(top.first()->textInterface()->text(0, -1), number);
        QCOMPARE(side.first()->role(), QAccessible::RowHeader);
        QCOMPARE(side.first()->text(QAccessible::Name), number);
        // A header is no cell of the table's grid, and no cell has another header.
        QVERIFY(!top.first()->tableCellInterface());
        QVERIFY(!side.first()->tableCellInterface());
        QCOMPARE(a->cellAt(0, i)->tableCellInterface()->columnHeaderCells(), top);
        QCOMPARE(a->cellAt(i, 0)->tableCellInterface()->rowHeaderCells(), side);
        QCOMPARE(a->columnDescription(i), number);
        QCOMPARE(a->rowDescription(i), number);
    }
    QVERIFY(a->columnDescription(last + 1).isEmpty());
    QVERIFY(a->rowDescription(-1).isEmpty());

    for (const auto &[vector, letter] : {std::pair(form_->StringGrid2, QStringLiteral("B")),
                                         std::pair(form_->StringGrid3, QStringLiteral("X"))}) {
        QAccessibleTableInterface *table = tableOf(vector);
        for (int row : {0, last}) {
            const auto headers = table->cellAt(row, 0)->tableCellInterface()->columnHeaderCells();
            QCOMPARE(headers.size(), 1);
            QCOMPARE(headers.first()->role(), QAccessible::ColumnHeader);
            QCOMPARE(headers.first()->text(QAccessible::Name), letter);
            QVERIFY(table->cellAt(row, 0)->tableCellInterface()->rowHeaderCells().isEmpty());
        }
        QCOMPARE(table->columnDescription(0), letter);
        QVERIFY(table->rowDescription(0).isEmpty());
    }
}

void TestAccessibility::largestOrderIsServedOnDemand()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    for (const QString order : {"30", "2147483646"}) {
        // Beyond 30 through the order's keeper: «Изменить порядок» refuses it.
        if (order == "30")
            SetOrder(*form_, order);
        else
            form_->applyOrder(order.toInt(), std::nullopt);
        QAccessibleInterface *table = of(form_->StringGrid1);
        // Only what is on screen is a child: a few cells, each on screen, each where it says it is.
        const int children = table->childCount();
        QVERIFY(children > 0);
        QVERIFY(children < 100);
        for (int i = 0; i < children; ++i) {
            QAccessibleInterface *cell = table->child(i);
            QVERIFY(cell);
            QVERIFY(!cell->state().offscreen);
            QCOMPARE(table->indexOfChild(cell), i);
            QVERIFY(table->rect().intersects(cell->rect()));
        }
        QVERIFY(!table->child(children));
    }

    QAccessibleInterface *table = of(form_->StringGrid1);
    QAccessibleInterface *far = table->tableInterface()->cellAt(INT_MAX - 2, INT_MAX - 2);
    QVERIFY(far->state().offscreen);
    QVERIFY(far->rect().isNull());
    QCOMPARE(table->indexOfChild(far), -1);
    QCOMPARE(far->text(QAccessible::Name), QString());
}

void TestAccessibility::cellRoles_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");

    // Headers read as shown: the top-left letter without the blanks before it, A's painted numbers.
    QTest::newRow("A corner") << "2" << 1 << 0 << 0 << int(QAccessible::ColumnHeader) << "A";
    QTest::newRow("A top header") << "2" << 1 << 2 << 0 << int(QAccessible::ColumnHeader) << "2";
    QTest::newRow("A side header") << "2" << 1 << 0 << 2 << int(QAccessible::RowHeader) << "2";
    QTest::newRow("A data") << "2" << 1 << 1 << 2 << int(QAccessible::Cell) << "";
    QTest::newRow("B header") << "2" << 2 << 0 << 0 << int(QAccessible::ColumnHeader) << "B";
    QTest::newRow("B data") << "2" << 2 << 0 << 1 << int(QAccessible::Cell) << "";
    QTest::newRow("X header") << "2" << 3 << 0 << 0 << int(QAccessible::ColumnHeader) << "X";
    // Order 0 takes the fixed row and column away for good: the texts are data, as they stand
    // (set through the order's keeper: «Изменить порядок» refuses 0).
    QTest::newRow("A corner after 0") << "0,3" << 1 << 0 << 0 << int(QAccessible::Cell) << "   A";
    QTest::newRow("X header after 0") << "0,3" << 3 << 0 << 0 << int(QAccessible::Cell) << "        X";
}

void TestAccessibility::cellRoles()
{
    QFETCH(QString, order);
    QFETCH(int, grid);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, role);
    QFETCH(QString, text);
    for (const QString &step : order.split(','))
        if (step.toInt() >= 1)
            SetOrder(*form_, step);
        else
            form_->applyOrder(step.toInt(), std::nullopt);
    TStringGrid *g = this->grid(grid);
    QAccessibleInterface *cell = gridCell(g, col, row);
    QCOMPARE(int(cell->role()), role);
    QCOMPARE(cell->text(QAccessible::Name), text);
    QCOMPARE(cell->textInterface()->text(0, -1), text);
    QCOMPARE(cell->state().selectable, role == int(QAccessible::Cell));
    QCOMPARE(bool(cell->tableCellInterface()), role == int(QAccessible::Cell));
    if (role == int(QAccessible::Cell) && g->fixedRows() > 0) {
        const auto headers = cell->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers, QList<QAccessibleInterface *>{gridCell(g, col, 0)});
    }
}

void TestAccessibility::solutionIsReadOnly()
{
    QAccessibleInterface *x = of(form_->StringGrid3);
    QVERIFY(x->state().readOnly);
    QVERIFY(!x->state().editable);
    QVERIFY(x->tableInterface()->cellAt(1, 0)->state().readOnly);
    QVERIFY(!x->tableInterface()->cellAt(1, 0)->state().editable);
    for (TStringGrid *grid : {form_->StringGrid1, form_->StringGrid2}) {
        QAccessibleInterface *table = of(grid);
        QVERIFY(table->state().editable);
        QVERIFY(!table->state().readOnly);
        QVERIFY(table->tableInterface()->cellAt(1, 0)->state().editable);
        QVERIFY(gridCell(grid, grid->fixedCols(), 0)->state().readOnly); // a header
    }
}

void TestAccessibility::typedAndSolvedTextsAreReadable()
{
    showAndFocus(form_->StringGrid1);
    TStringGrid *a = form_->StringGrid1;
    QAccessibleInterface *a11 = tableOf(a)->cellAt(0, 0);
    // Typing goes into the editor; the cell's name follows every keystroke.
    QTest::keyClicks(a, "2");
    QTest::keyClicks(QApplication::focusWidget(), ".5");
    QCOMPARE(a11->text(QAccessible::Name), "2.5");
    QCOMPARE(a11->textInterface()->characterCount(), 3);
    QCOMPARE(a11->textInterface()->text(1, 3), ".5");
    QStringList names;
    for (const Seen &s : std::as_const(seen)) {
        if (s.type != QAccessible::NameChanged || !s.iface)
            continue; // the editor's own name is set as it opens
        QCOMPARE(QPoint(s.col, s.row), QPoint(0, 0));
        if (names.isEmpty() || names.last() != s.name)
            names << s.name;
    }
    QCOMPARE(names, QStringList({"2", "2.", "2.5"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(a11->text(QAccessible::Name), "2.5"); // still there once the editor has closed

    a->setCell(1, 1, "2");
    a->setCell(2, 1, "1");
    a->setCell(1, 2, "1");
    a->setCell(2, 2, "3");
    form_->StringGrid2->setCell(0, 1, "3");
    form_->StringGrid2->setCell(0, 2, "5");
    seen.clear();
    form_->Button2->click();
    QVERIFY(reports_.isEmpty());
    QAccessibleTableInterface *x = tableOf(form_->StringGrid3);
    QCOMPARE(x->cellAt(0, 0)->text(QAccessible::Name), "0.8000");
    QCOMPARE(x->cellAt(1, 0)->text(QAccessible::Name), "1.4000");
    QCOMPARE(cellEvents(QAccessible::NameChanged), QList<QPoint>({{0, 0}, {0, 1}}));
    QCOMPARE(seen.last().name, "1.4000");
}

// A cell that holds nothing is described by its place, so that moving onto
// it is not silence; its name and text stay empty, as the cell is.
void TestAccessibility::emptyCellsSayWhereTheyAre_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("description");
    QTest::newRow("A first") << 1 << 0 << 0 << "пусто, A, строка 1, столбец 1";
    QTest::newRow("A row 2, column 3") << 1 << 1 << 2 << "пусто, A, строка 2, столбец 3";
    QTest::newRow("B row 3") << 2 << 2 << 0 << "пусто, B, строка 3, столбец 1";
    QTest::newRow("X row 1") << 3 << 0 << 0 << "пусто, X, строка 1, столбец 1";
}

void TestAccessibility::emptyCellsSayWhereTheyAre()
{
    QFETCH(int, grid);
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, description);
    SetOrder(*form_, "3");
    TStringGrid *g = this->grid(grid);
    QAccessibleInterface *cell = tableOf(g)->cellAt(row, col);
    QCOMPARE(cell->text(QAccessible::Description), description);
    QCOMPARE(cell->text(QAccessible::Name), QString());
    QCOMPARE(cell->textInterface()->characterCount(), 0);
    QVERIFY(gridCell(g, col + g->fixedCols(), 0)->text(QAccessible::Description).isEmpty()); // a header

    // Told once as it fills, not again while it stays filled, once more as it empties.
    const auto descriptionEvents = [cell] {
        int count = 0;
        for (const Seen &s : std::as_const(seen))
            count += s.type == QAccessible::DescriptionChanged && s.iface == cell;
        return count;
    };
    seen.clear();
    g->setCell(col + g->fixedCols(), row + g->fixedRows(), "7");
    QCOMPARE(cell->text(QAccessible::Description), QString());
    QCOMPARE(descriptionEvents(), 1);
    g->setCell(col + g->fixedCols(), row + g->fixedRows(), "78");
    QCOMPARE(descriptionEvents(), 1);
    g->setCell(col + g->fixedCols(), row + g->fixedRows(), QString());
    QCOMPARE(cell->text(QAccessible::Description), description);
    QCOMPARE(descriptionEvents(), 2);
}

// What grey says on screen: X out of date, in the table's description and each value's.
void TestAccessibility::staleSolutionIsDescribed()
{
    TypeSystem(*form_, {{"2", "1"}, {"1", "3"}}, {"3", "5"});
    form_->Button2->click();
    QVERIFY(reports_.isEmpty());
    QAccessibleInterface *x = of(form_->StringGrid3);
    const QList<QAccessibleInterface *> values{x->tableInterface()->cellAt(0, 0), x->tableInterface()->cellAt(1, 0)};
    QCOMPARE(x->text(QAccessible::Description), QString());
    for (QAccessibleInterface *value : values)
        QCOMPARE(value->text(QAccessible::Description), QString());

    const auto toldOf = [&values] {
        QList<int> told;
        for (QAccessibleInterface *value : values) {
            int count = 0;
            for (const Seen &s : std::as_const(seen))
                count += s.type == QAccessible::DescriptionChanged && s.iface == value;
            told << count;
        }
        return told;
    };
    for (const bool stale : {true, false, true}) {
        seen.clear();
        form_->StringGrid1->setCell(1, 1, stale ? "4" : "2");
        QCOMPARE(x->text(QAccessible::Description), stale ? "Решение устарело" : "");
        for (QAccessibleInterface *value : values)
            QCOMPARE(value->text(QAccessible::Description), stale ? "устарело" : "");
        QCOMPARE(widgetEvents(QAccessible::DescriptionChanged, form_->StringGrid3), 1);
        QCOMPARE(toldOf(), QList<int>({1, 1}));
        QCOMPARE(form_->StringGrid1->cell(1, 1), stale ? "4" : "2");
    }
    // A row the solve never wrote is empty rather than out of date.
    SetOrder(*form_, "3");
    QCOMPARE(x->tableInterface()->cellAt(2, 0)->text(QAccessible::Description), "пусто, X, строка 3, столбец 1");
    QCOMPARE(values[1]->text(QAccessible::Description), "устарело");
}

void TestAccessibility::focusFollowsCurrentCell()
{
    TStringGrid *a = form_->StringGrid1;
    SetOrder(*form_, "3");
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    seen.clear();
    a->setFocus();
    QTRY_COMPARE(cellEvents(QAccessible::Focus), QList<QPoint>({{0, 0}}));
    QCOMPARE(lastFocus(), QPoint(0, 0)); // after the grid's own focus event
    QCOMPARE(of(a)->focusChild(), tableOf(a)->cellAt(0, 0));
    QVERIFY(tableOf(a)->cellAt(0, 0)->state().focused);

    seen.clear();
    QTest::keyClick(a, Qt::Key_Right);
    QTest::keyClick(a, Qt::Key_Down);
    QTest::keyClick(a, Qt::Key_Up); // back up
    QTest::keyClick(a, Qt::Key_Up); // against the header: no move, no event
    QCOMPARE(cellEvents(QAccessible::Focus), QList<QPoint>({{1, 0}, {1, 1}, {1, 0}}));
    // The event carries the very object the table hands out for that cell.
    QCOMPARE(seen.last().iface, tableOf(a)->cellAt(0, 1));

    // Typing moves the focus into the editor; closing it brings it back to the cell, once.
    QTest::keyClick(a, Qt::Key_4);
    QVERIFY(a->isEditorOpen());
    seen.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!a->isEditorOpen());
    QCoreApplication::processEvents();
    QCOMPARE(cellEvents(QAccessible::Focus), QList<QPoint>({{1, 0}}));
    QCOMPARE(lastFocus(), QPoint(1, 0));

    // Moving out of an open editor: one event, on the new cell.
    QTest::keyClick(a, Qt::Key_5);
    seen.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    QCOMPARE(cellEvents(QAccessible::Focus), QList<QPoint>({{1, 1}}));
    QCOMPARE(lastFocus(), QPoint(1, 1));

    // Moves while the grid has no focus are not announced.
    form_->Edit1->setFocus();
    QTRY_VERIFY(form_->Edit1->hasFocus());
    seen.clear();
    a->setCurrentCell(3, 3);
    QVERIFY(cellEvents(QAccessible::Focus).isEmpty());
}

void TestAccessibility::editorIsNamedAfterItsCell_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::newRow("A first") << 1 << 1 << 1 << "A, строка 1, столбец 1";
    QTest::newRow("A row 2 column 1") << 1 << 1 << 2 << "A, строка 2, столбец 1";
    QTest::newRow("A row 1 column 2") << 1 << 2 << 1 << "A, строка 1, столбец 2";
    QTest::newRow("B row 2") << 2 << 0 << 2 << "B, строка 2, столбец 1";
}

void TestAccessibility::editorIsNamedAfterItsCell()
{
    QFETCH(int, grid);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, name);
    TStringGrid *g = grid == 1 ? form_->StringGrid1 : form_->StringGrid2;
    showAndFocus(g);
    g->setCurrentCell(col, row);
    QTest::keyClick(g, Qt::Key_F2);
    QVERIFY(g->isEditorOpen());
    QCOMPARE(QApplication::focusWidget(), g->editor());
    QCOMPARE(of(g->editor())->text(QAccessible::Name), name);
}

// However it opens, the editor has the focus, and a client has heard so,
// before its text or caret changes or the cell's text does: a screen reader
// that hears of a caret in an object that has the focus before it hears of
// the focus takes the focus for told and names nothing. The key still
// decides what ends in the cell.
void TestAccessibility::editorHasTheFocusBeforeItsText_data()
{
    QTest::addColumn<int>("grid");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");
    QTest::newRow("A empty, typed") << 1 << "" << int(Qt::Key_7) << "7";
    QTest::newRow("A filled, typed") << 1 << "12" << int(Qt::Key_5) << "5";
    QTest::newRow("A filled, Backspace") << 1 << "12" << int(Qt::Key_Backspace) << "";
    QTest::newRow("A filled, F2") << 1 << "12" << int(Qt::Key_F2) << "12";
    QTest::newRow("A filled, Enter") << 1 << "12" << int(Qt::Key_Return) << "12";
    QTest::newRow("B empty, typed") << 2 << "" << int(Qt::Key_3) << "3";
}

void TestAccessibility::editorHasTheFocusBeforeItsText()
{
    QFETCH(int, grid);
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, after);
    TStringGrid *g = this->grid(grid);
    showAndFocus(g);
    // A second opening, so that the editor already holds a text of its own.
    for (const QString &text : {QStringLiteral("9"), before}) {
        g->setCurrentCell(g->fixedCols(), text == before ? 2 : 1);
        g->setCell(g->col(), g->row(), text);
        seen.clear();
        QTest::keyClick(g, Qt::Key(key));
        QVERIFY(g->isEditorOpen());
        QCOMPARE(QApplication::focusWidget(), g->editor());
        if (text != before)
            QTest::keyClick(g->editor(), Qt::Key_Return);
    }
    QCOMPARE(g->cell(g->col(), 2), after);
    QCOMPARE(g->editor()->text(), after);

    qsizetype focus = -1;
    qsizetype textEvents = 0;
    const QString name = (grid == 1 ? QStringLiteral("A") : QStringLiteral("B")) + ", строка 2, столбец 1";
    for (qsizetype i = 0; i < seen.size(); ++i) {
        const Seen &s = seen[i];
        if (s.object == g->editor() && s.type == QAccessible::Focus && focus < 0) {
            focus = i;
            QCOMPARE(s.name, name);
        }
        const bool editorText = s.object == g->editor()
                                && QList<QAccessible::Event>{QAccessible::TextInserted, QAccessible::TextRemoved,
                                                             QAccessible::TextUpdated, QAccessible::TextCaretMoved,
                                                             QAccessible::TextSelectionChanged}
                                       .contains(s.type);
        const bool cellText = s.type == QAccessible::NameChanged && s.iface && s.col == 0 && s.row == 1;
        if (editorText || cellText) {
            QVERIFY2(focus >= 0, qPrintable(QStringLiteral("event %1 before the focus").arg(int(s.type))));
            textEvents += editorText;
        }
    }
    QVERIFY(focus >= 0);
    QVERIFY(textEvents > 0);
}

// The line under the buttons is the window's status bar, read by its text:
// the message, and the note after a full stop; red is told as a warning.
void TestAccessibility::statusLineIsAStatusBar()
{
    QAccessibleInterface *line = of(form_->statusLine());
    QCOMPARE(line->role(), QAccessible::StatusBar);
    QAccessibleInterface *up = line;
    while (up && up->object() != form_.get())
        up = up->parent();
    QVERIFY(up);

    TypeSystem(*form_, {{"2", "1"}, {"1", "3"}}, {"3", "5"});
    form_->Button2->click();
    QVERIFY(line->text(QAccessible::Name).startsWith("Обусловленность ≈ "));
    QCOMPARE(line->text(QAccessible::Name), form_->statusLine()->text());
    QCOMPARE(line->text(QAccessible::Description), QString());

    form_->StringGrid1->setCell(1, 1, "x");
    QCOMPARE(line->text(QAccessible::Name), "Решение устарело");
    form_->Button2->click();
    QCOMPARE(reports_.size(), 1);
    QCOMPARE(line->text(QAccessible::Name), "Неверное число: A, строка 1, столбец 1. Решение устарело");
    QCOMPARE(line->text(QAccessible::Description), "предупреждение");
}

// What a solve ends with is announced once, after the solve has written X:
// the figures, the warning, or where it stopped. The announcement is no
// child of the status bar, so that reading the status bar does not say it again.
void TestAccessibility::solveOutcomesAreAnnounced_data()
{
    using Rows = QList<QStringList>;
    QTest::addColumn<Rows>("a");
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QString>("begins");
    QTest::addColumn<bool>("failed");
    // What the exact check says next, on its own (its beginning for an
    // error): after the figures; in place of a warning or a failure when
    // there is no single solution; nothing after a refused text.
    QTest::addColumn<QString>("exact");
    QTest::newRow("figures") << Rows{{"2", "1"}, {"1", "3"}} << QStringList{"3", "5"} << "Обусловленность ≈ "
                             << false << "точная погрешность ";
    // Row 3 is row 1 plus row 2: close to singular, yet no pivot comes out exactly zero.
    QTest::newRow("warning") << Rows{{"0.3", "0.7", "1.1"}, {"0.2", "0.9", "1.6"}, {"0.5", "1.6", "2.7"}}
                             << QStringList{"1", "1", "1"} << "Внимание: матрица близка к вырожденной" << false
                             << "Система несовместна: ранг A = 2, ранг [A|B] = 3";
    QTest::newRow("bad cell") << Rows{{"2", "1"}, {"1", "x"}} << QStringList{"3", "5"}
                              << "Неверное число: A, строка 2, столбец 2" << true << QString();
    QTest::newRow("bad right-hand side") << Rows{{"2", "1"}, {"1", "3"}} << QStringList{"3", ""}
                                         << "Неверное число: B, строка 2" << true << QString();
    QTest::newRow("singular") << Rows{{"1", "2"}, {"2", "4"}} << QStringList{"3", "6"}
                              << "Система вырождена или несовместна" << true
                              << "Система имеет бесконечно много решений: ранг 1 из 2";
}

void TestAccessibility::solveOutcomesAreAnnounced()
{
    using Rows = QList<QStringList>;
    QFETCH(Rows, a);
    QFETCH(QStringList, b);
    QFETCH(QString, begins);
    QFETCH(bool, failed);
    QFETCH(QString, exact);
    const auto exactSettled = [this] {
        return QTest::qWaitFor([this] { return form_->exactCheck()->workers() == 0; }, 20000);
    };
    SetOrder(*form_, QString::number(a.size()));
    TypeSystem(*form_, a, b);
    seen.clear();
    form_->Button2->click();
    QCOMPARE(reports_.size(), int(failed));
    QVERIFY(announcements().isEmpty()); // not before the handler is done
    const qsizetype count = exact.isEmpty() ? 1 : 2;
    QTRY_COMPARE(announcements().size(), count);
    QVERIFY(exactSettled());

    const Seen said = announcements().first();
    QVERIFY2(said.name.startsWith(begins), qPrintable(said.name));
    if (exact.isEmpty()) {
        QCOMPARE(said.name, form_->statusLine()->message());
    } else {
        // Only what the exact check added: the solve's words are not said twice.
        const QString added = announcements().last().name;
        QVERIFY2(added.startsWith(exact), qPrintable(added));
        QCOMPARE(form_->statusLine()->message(), added == exact ? exact : said.name + ", " + added);
    }
    QAccessibleInterface *line = of(form_->statusLine());
    QCOMPARE(said.iface->parent(), line);
    QCOMPARE(line->indexOfChild(said.iface), -1);
    QCOMPARE(line->childCount(), 0);
    // After everything the solve did, X's texts included.
    qsizetype at = -1;
    QList<qsizetype> xTexts;
    for (qsizetype i = 0; i < seen.size(); ++i) {
        if (seen[i].type == QAccessible::ObjectShow && seen[i].role == QAccessible::Notification)
            at = i;
        if (seen[i].type == QAccessible::NameChanged && seen[i].iface
            && seen[i].iface->parent() == of(form_->StringGrid3))
            xTexts << i;
    }
    QCOMPARE(xTexts.size(), failed ? 0 : a.size());
    for (qsizetype i : std::as_const(xTexts))
        QVERIFY(i < at);

    // Said once: not again later, nor for the note a change of A brings; the next solve says its own, once.
    QTest::qWait(20);
    form_->StringGrid1->setCell(1, 1, "9");
    QCoreApplication::processEvents();
    QCOMPARE(announcements().size(), count);
    // With a11 = 9 every system but those with a refused text has one solution.
    const qsizetype again = failed && exact.isEmpty() ? 1 : 2;
    form_->Button2->click();
    QTRY_COMPARE(announcements().size(), count + again);
    QVERIFY(exactSettled());
    QTest::qWait(20);
    QCOMPARE(announcements().size(), count + again);
    if (again == 1)
        QCOMPARE(announcements().last().name, form_->statusLine()->message());
    else
        QCOMPARE(announcements()[count].name + ", " + announcements().last().name, form_->statusLine()->message());
}

// A box that opens after a failed solve takes the focus, and a screen reader
// breaks off what it is saying when that happens: the announcement waits.
void TestAccessibility::announcementWaitsForAnOpeningBox()
{
    QVERIFY(ShowActive(*form_));
    form_->StringGrid1->setCell(1, 1, "x");
    seen.clear();
    QDialog box(form_.get());
    box.setModal(true);
    qsizetype activeAt = -1; // how many events had come when the box took the focus
    connect(qApp, &QGuiApplication::focusWindowChanged, &box, [&box, &activeAt](QWindow *window) {
        if (window && window == box.windowHandle() && activeAt < 0)
            activeAt = seen.size();
    });
    form_->Button2->click();
    box.show(); // as the error box opens, after the handler
    QCOMPARE(reports_.size(), 1);
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTRY_COMPARE(announcements().size(), 1);
    QCOMPARE(announcements().first().name, "Неверное число: A, строка 1, столбец 1");
    QVERIFY(activeAt >= 0);
    for (qsizetype i = 0; i < activeAt; ++i)
        QVERIFY(!(seen[i].type == QAccessible::ObjectShow && seen[i].role == QAccessible::Notification));
}

void TestAccessibility::countChangeDropsGoneCells()
{
    QAccessibleInterface *cell = tableOf(form_->StringGrid1)->cellAt(1, 1);
    const QAccessible::Id id = QAccessible::uniqueId(cell);
    const QAccessible::Id keptId = QAccessible::uniqueId(tableOf(form_->StringGrid1)->cellAt(0, 0));
    seen.clear();
    SetOrder(*form_, "1");
    QCOMPARE(tableEvents(QAccessible::TableModelChanged, form_->StringGrid1), 2); // columns, then rows
    QCOMPARE(tableEvents(QAccessible::TableModelChanged, form_->StringGrid2), 1);
    QCOMPARE(tableEvents(QAccessible::TableModelChanged, form_->StringGrid3), 1);
    QVERIFY(!QAccessible::accessibleInterface(id));
    QVERIFY(!tableOf(form_->StringGrid1)->cellAt(1, 1));
    // A cell that is still there stays the object a client already holds.
    QCOMPARE(QAccessible::uniqueId(tableOf(form_->StringGrid1)->cellAt(0, 0)), keptId);
    SetOrder(*form_, "2");
    QVERIFY(tableOf(form_->StringGrid1)->cellAt(1, 1)->isValid());
}

void TestAccessibility::growingSelectionIsReported()
{
    TStringGrid *a = form_->StringGrid1;
    SetOrder(*form_, "3");
    showAndFocus(a);
    QAccessibleTableInterface *table = tableOf(a);
    seen.clear();
    QTest::keyClick(a, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(a, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(tableEvents(QAccessible::SelectionWithin, a), 2);
    QCOMPARE(cellEvents(QAccessible::SelectionAdd), QList<QPoint>({{1, 0}, {1, 1}}));
    QCOMPARE(table->selectedCellCount(), 4);
    QCOMPARE(table->selectedCells().size(), 4);
    QVERIFY(table->cellAt(1, 1)->state().selected);
    QVERIFY(!table->cellAt(2, 1)->state().selected);
    QVERIFY(!table->isColumnSelected(0));

    seen.clear();
    QTest::keyClick(a, Qt::Key_Right); // a plain move leaves one cell selected
    QCOMPARE(tableEvents(QAccessible::SelectionWithin, a), 1);
    QVERIFY(cellEvents(QAccessible::SelectionAdd).isEmpty());
    QCOMPARE(table->selectedCellCount(), 1);

    // Whole columns, counted among the data columns.
    QTest::keyClick(a, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(a, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(a, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(a, Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(table->selectedColumns(), QList<int>({0, 1}));
    QVERIFY(table->isColumnSelected(1));
    QVERIFY(!table->isColumnSelected(2));
    QCOMPARE(table->selectedRowCount(), 0);

    // A selection of more than INT_MAX cells is counted, not listed.
    form_->applyOrder(2147483646, std::nullopt);
    QTest::keyClick(a, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(a, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(table->selectedCellCount(), INT_MAX);
    QVERIFY(table->selectedCells().isEmpty());
    QCOMPARE(table->selectedRowCount(), INT_MAX - 1);
    QCOMPARE(table->selectedColumnCount(), INT_MAX - 1);
    QVERIFY(table->selectedRows().isEmpty());
    QVERIFY(table->isRowSelected(INT_MAX - 2));
    QVERIFY(table->isColumnSelected(0));
}

void TestAccessibility::cellObjectsAreStableAndBounded()
{
    form_->applyOrder(2147483646, std::nullopt);
    QAccessibleTableInterface *table = tableOf(form_->StringGrid1);
    QAccessibleInterface *first = table->cellAt(5, 7);
    QCOMPARE(table->cellAt(5, 7), first);
    const QAccessible::Id firstId = QAccessible::uniqueId(first);
    QCOMPARE(first->tableCellInterface()->rowIndex(), 5);
    QCOMPARE(first->tableCellInterface()->columnIndex(), 7);
    QList<QAccessible::Id> ids;
    for (int i = 0; i < 4 * TStringGridAccessible::MaxCells; ++i) {
        QAccessibleInterface *cell = table->cellAt(1000 + i, INT_MAX - 2 - i);
        QVERIFY(cell);
        QCOMPARE(cell->tableCellInterface()->rowIndex(), 1000 + i);
        ids.append(QAccessible::uniqueId(cell));
        if (i % 100 == 0)
            QCOMPARE(QAccessible::uniqueId(table->cellAt(5, 7)), firstId); // in use, so kept
    }
    int alive = 0;
    for (QAccessible::Id id : std::as_const(ids))
        alive += QAccessible::accessibleInterface(id) != nullptr;
    QVERIFY(alive <= TStringGridAccessible::MaxCells);
    QVERIFY(alive >= TStringGridAccessible::MaxCells / 4);
}

int main(int argc, char *argv[])
{
    return RunWindowSuite<TestAccessibility>(argc, argv);
}

#include "test_accessibility.moc"
