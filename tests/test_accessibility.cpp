// What a screen reader is told about the window: the order box's name, the
// three tables with their cells, and the events as the user works.
#include "Application.h"
#include "Button.h"
#include "StringGrid.h"
#include "StringGridAccessible.h"
#include "Unit1.h"
#include "WindowTestSupport.h"

#include <QAccessible>
#include <QApplication>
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
    QObject *object;              // the grid, for events about the table itself
    QAccessibleInterface *iface;  // the cell, for events about a cell
    int col = -1;
    int row = -1;
    QString name;
};

QList<Seen> seen;

void record(QAccessibleEvent *event)
{
    Seen s{event->type(), event->object(), nullptr, -1, -1, {}};
    if (!event->object()) {
        s.iface = event->accessibleInterface();
        if (s.iface && s.iface->tableCellInterface()) {
            s.col = s.iface->tableCellInterface()->columnIndex();
            s.row = s.iface->tableCellInterface()->rowIndex();
            s.name = s.iface->text(QAccessible::Name);
        }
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
    void tablesAreNamed_data();
    void tablesAreNamed();
    void shapeFollowsOrder_data();
    void shapeFollowsOrder();
    void largestOrderIsServedOnDemand();
    void cellRoles_data();
    void cellRoles();
    void solutionIsReadOnly();
    void typedAndSolvedTextsAreReadable();
    void focusFollowsCurrentCell();
    void editorIsNamedAfterItsCell_data();
    void editorIsNamedAfterItsCell();
    void countChangeDropsGoneCells();
    void growingSelectionIsReported();
    void cellObjectsAreStableAndBounded();

private:
    void showAndFocus(QWidget *widget);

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

void TestAccessibility::shapeFollowsOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<int>("count");
    QTest::newRow("2") << "2" << 3;
    QTest::newRow("5") << "5" << 6;
    QTest::newRow("0") << "0" << 1;
    QTest::newRow("-7") << "-7" << 1;
    QTest::newRow("2147483646") << "2147483646" << INT_MAX;
}

void TestAccessibility::shapeFollowsOrder()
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
    // The last cell in range is always served.
    QAccessibleInterface *last = tableOf(form_->StringGrid1)->cellAt(count - 1, count - 1);
    QVERIFY(last);
    QCOMPARE(last->tableCellInterface()->rowIndex(), count - 1);
    QCOMPARE(last->tableCellInterface()->columnIndex(), count - 1);
    QVERIFY(!tableOf(form_->StringGrid1)->cellAt(count, 0));
    QVERIFY(!tableOf(form_->StringGrid1)->cellAt(0, count));
}

void TestAccessibility::largestOrderIsServedOnDemand()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->applyOrder(2147483646, std::nullopt);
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

    QAccessibleInterface *far = table->tableInterface()->cellAt(INT_MAX - 1, INT_MAX - 1);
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

    QTest::newRow("A corner") << "2" << 1 << 0 << 0 << int(QAccessible::ColumnHeader) << "   A";
    QTest::newRow("A top header") << "2" << 1 << 2 << 0 << int(QAccessible::ColumnHeader) << "";
    QTest::newRow("A side header") << "2" << 1 << 0 << 2 << int(QAccessible::RowHeader) << "";
    QTest::newRow("A data") << "2" << 1 << 1 << 2 << int(QAccessible::Cell) << "";
    QTest::newRow("B header") << "2" << 2 << 0 << 0 << int(QAccessible::ColumnHeader) << "   B";
    QTest::newRow("B data") << "2" << 2 << 0 << 1 << int(QAccessible::Cell) << "";
    QTest::newRow("X header") << "2" << 3 << 0 << 0 << int(QAccessible::ColumnHeader) << "        X";
    // Counts for an order of 0 take the fixed row and column away for good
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
    TStringGrid *g = QList<TStringGrid *>{form_->StringGrid1, form_->StringGrid2, form_->StringGrid3}[grid - 1];
    QAccessibleInterface *cell = tableOf(g)->cellAt(row, col);
    QCOMPARE(int(cell->role()), role);
    QCOMPARE(cell->text(QAccessible::Name), text);
    QCOMPARE(cell->textInterface()->text(0, -1), text);
    QCOMPARE(cell->state().selectable, role == int(QAccessible::Cell));
    if (role == int(QAccessible::Cell) && g->fixedRows() > 0) {
        const auto headers = cell->tableCellInterface()->columnHeaderCells();
        QCOMPARE(headers.size(), 1);
        QCOMPARE(headers.first()->tableCellInterface()->columnIndex(), col);
        QCOMPARE(headers.first()->tableCellInterface()->rowIndex(), 0);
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
        QVERIFY(table->tableInterface()->cellAt(1, grid->fixedCols())->state().editable);
        QVERIFY(table->tableInterface()->cellAt(0, grid->fixedCols())->state().readOnly); // a header
    }
}

void TestAccessibility::typedAndSolvedTextsAreReadable()
{
    showAndFocus(form_->StringGrid1);
    TStringGrid *a = form_->StringGrid1;
    QAccessibleInterface *a11 = tableOf(a)->cellAt(1, 1);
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
        QCOMPARE(QPoint(s.col, s.row), QPoint(1, 1));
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
    QCOMPARE(x->cellAt(1, 0)->text(QAccessible::Name), "0.8000");
    QCOMPARE(x->cellAt(2, 0)->text(QAccessible::Name), "1.4000");
    QCOMPARE(cellEvents(QAccessible::NameChanged), QList<QPoint>({{0, 1}, {0, 2}}));
    QCOMPARE(seen.last().name, "1.4000");
}

void TestAccessibility::focusFollowsCurrentCell()
{
    TStringGrid *a = form_->StringGrid1;
    SetOrder(*form_, "3");
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    seen.clear();
    a->setFocus();
    QTRY_COMPARE(cellEvents(QAccessible::Focus), QList<QPoint>({{1, 1}}));
    QCOMPARE(lastFocus(), QPoint(1, 1)); // after the grid's own focus event
    QCOMPARE(of(a)->focusChild(), tableOf(a)->cellAt(1, 1));
    QVERIFY(tableOf(a)->cellAt(1, 1)->state().focused);

    seen.clear();
    QTest::keyClick(a, Qt::Key_Right);
    QTest::keyClick(a, Qt::Key_Down);
    QTest::keyClick(a, Qt::Key_Up); // back up
    QTest::keyClick(a, Qt::Key_Up); // against the header: no move, no event
    QCOMPARE(cellEvents(QAccessible::Focus), QList<QPoint>({{2, 1}, {2, 2}, {2, 1}}));
    // The event carries the very object the table hands out for that cell.
    QCOMPARE(seen.last().iface, tableOf(a)->cellAt(1, 2));

    // Typing moves the focus into the editor; closing it brings it back to the cell, once.
    QTest::keyClick(a, Qt::Key_4);
    QVERIFY(a->isEditorOpen());
    seen.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!a->isEditorOpen());
    QCoreApplication::processEvents();
    QCOMPARE(cellEvents(QAccessible::Focus), QList<QPoint>({{2, 1}}));
    QCOMPARE(lastFocus(), QPoint(2, 1));

    // Moving out of an open editor: one event, on the new cell.
    QTest::keyClick(a, Qt::Key_5);
    seen.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCoreApplication::processEvents();
    QCOMPARE(cellEvents(QAccessible::Focus), QList<QPoint>({{2, 2}}));
    QCOMPARE(lastFocus(), QPoint(2, 2));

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

void TestAccessibility::countChangeDropsGoneCells()
{
    QAccessibleInterface *cell = tableOf(form_->StringGrid1)->cellAt(2, 2);
    const QAccessible::Id id = QAccessible::uniqueId(cell);
    const QAccessible::Id keptId = QAccessible::uniqueId(tableOf(form_->StringGrid1)->cellAt(1, 1));
    seen.clear();
    SetOrder(*form_, "1");
    QCOMPARE(tableEvents(QAccessible::TableModelChanged, form_->StringGrid1), 2); // columns, then rows
    QCOMPARE(tableEvents(QAccessible::TableModelChanged, form_->StringGrid2), 1);
    QCOMPARE(tableEvents(QAccessible::TableModelChanged, form_->StringGrid3), 1);
    QVERIFY(!QAccessible::accessibleInterface(id));
    QVERIFY(!tableOf(form_->StringGrid1)->cellAt(2, 2));
    // A cell that is still there stays the object a client already holds.
    QCOMPARE(QAccessible::uniqueId(tableOf(form_->StringGrid1)->cellAt(1, 1)), keptId);
    SetOrder(*form_, "2");
    QVERIFY(tableOf(form_->StringGrid1)->cellAt(2, 2)->isValid());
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
    QCOMPARE(cellEvents(QAccessible::SelectionAdd), QList<QPoint>({{2, 1}, {2, 2}}));
    QCOMPARE(table->selectedCellCount(), 4);
    QCOMPARE(table->selectedCells().size(), 4);
    QVERIFY(table->cellAt(2, 1)->state().selected);
    QVERIFY(!table->cellAt(3, 1)->state().selected);

    seen.clear();
    QTest::keyClick(a, Qt::Key_Right); // a plain move leaves one cell selected
    QCOMPARE(tableEvents(QAccessible::SelectionWithin, a), 1);
    QVERIFY(cellEvents(QAccessible::SelectionAdd).isEmpty());
    QCOMPARE(table->selectedCellCount(), 1);

    // A selection of more than INT_MAX cells is counted, not listed.
    form_->applyOrder(2147483646, std::nullopt);
    QTest::keyClick(a, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(a, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(table->selectedCellCount(), INT_MAX);
    QVERIFY(table->selectedCells().isEmpty());
    QCOMPARE(table->selectedRowCount(), INT_MAX - 1);
    QCOMPARE(table->selectedColumnCount(), INT_MAX - 1);
    QVERIFY(table->selectedRows().isEmpty());
    QVERIFY(table->isRowSelected(INT_MAX - 1));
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
        QAccessibleInterface *cell = table->cellAt(1000 + i, INT_MAX - 1 - i);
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
