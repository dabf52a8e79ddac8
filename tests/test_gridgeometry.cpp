// Where a grid's cells stand, asked of the plain numbers without any widget,
// up to the largest order's 2^31 - 1 rows and columns.
#include "GridGeometry.h"

#include <QTest>

#include <climits>

Q_DECLARE_METATYPE(GridAxis)

namespace {

constexpr int Last = INT_MAX - 1; // 2^31 - 2, the last index of the largest grid

// Columns of the window's matrix at the largest order: 64 pixels and a line,
// one fixed, a view 420 wide. (420 + 1 - 65) / 65 = 5 whole cells fit, so the
// bar scrolls by INT_MAX - 1 - 5.
GridAxis HugeCols(int scrolled)
{
    // In order: the cell count, how many stay fixed, a cell's size without its line, the cells
    // scrolled past, the whole cells in a page, the largest scroll, the view's size, and the cells
    // of other sizes, none here.
    return {INT_MAX, 1, 64, scrolled, 5, INT_MAX - 6, 420, {}};
}

// Rows 33 pixels and a line in a view 300 high: (300 + 1 - 34) / 34 = 7 fit.
GridAxis HugeRows(int scrolled)
{
    return {INT_MAX, 1, 33, scrolled, 7, INT_MAX - 8, 300, {}};
}

// The largest matrix's columns with a few set apart: the fixed one 40
// wide, column 3 widened to 200 and the one before the last to 300.
// Scrolled to the end, the first shown is that 300-wide column: the last
// 301 + 65 pixels fit into 420 + 1 - 41, one more of 65 would not.
GridAxis WideCols(int scrolled)
{
    // At the top 420 + 1 - 41 = 380 pixels are left: columns 1 to 3 take 65 + 65 + 201 = 331, and
    // with a fourth it would be 396. These pages hold for the two scrolls the tests use, 0 and
    // INT_MAX - 3.
    const int page = scrolled == 0 ? 3 : 2;
    return {INT_MAX, 1, 64, scrolled, page, INT_MAX - 3, 420, {{0, 40}, {3, 200}, {Last - 1, 300}}};
}

} // namespace

class TestGridGeometry : public QObject {
    Q_OBJECT

private slots:
    void axis_data();
    void axis();
    void visibleCells_data();
    void visibleCells();
    void cornerOfTheLargestGrid();
    void widenedColumnsOfTheLargestGrid();
};

void TestGridGeometry::axis_data()
{
    QTest::addColumn<GridAxis>("axis");
    // The question is the name of the method to ask, the argument what it is given. Answers are
    // 64-bit, as offsets in the largest grid do not fit in 32.
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("argument");
    QTest::addColumn<qint64>("expected");

    const GridAxis top = HugeCols(0);
    const GridAxis end = HugeCols(INT_MAX - 6); // first shown: INT_MAX - 5
    // Offsets past 32 bits: 65 + (2^31 - 3) * 65.
    QTest::newRow("offset of the last cell, not scrolled") << top << "offset" << Last << 139586436990LL;
    // The first shown cell stands at 65 and the last is four further on: 65 + 4 * 65 = 325.
    QTest::newRow("offset of the last cell, scrolled to the end") << end << "offset" << Last << 325LL;
    QTest::newRow("offset of a fixed cell, scrolled to the end") << end << "offset" << 0 << 0LL;
    QTest::newRow("offset of a cell scrolled past") << end << "offset" << 1 << 65LL - (INT_MAX - 6) * 65LL;

    QTest::newRow("index under the last cell's first pixel") << end << "indexAt" << 325 << qint64(Last);
    // A cell owns the line after it: 325 + 64 = 389 still belongs to the last cell, and 390 to
    // none.
    QTest::newRow("index under the last cell's line") << end << "indexAt" << 389 << qint64(Last);
    QTest::newRow("no index past the last cell") << end << "indexAt" << 390 << -1LL;
    QTest::newRow("index under the fixed cell, scrolled") << end << "indexAt" << 64 << 0LL;
    QTest::newRow("no index left of the view") << end << "indexAt" << -1 << -1LL;

    QTest::newRow("cells that fit") << top << "fitting" << 420 << 5LL;
    QTest::newRow("cells that fit a view narrower than the fixed one") << top << "fitting" << 30 << 0LL;
    QTest::newRow("scroll range") << top << "scrollRange" << 420 << qint64(INT_MAX - 6);
    // A view with room for no scrolled cell still counts as a page of one: INT_MAX - 1 - 1.
    QTest::newRow("scroll range of a view with room for none") << top << "scrollRange" << 30 << qint64(INT_MAX - 2);
    // Three cells less the fixed one and the five that would fit is negative, and the range stops
    // at 0.
    QTest::newRow("scroll range when all fit") << GridAxis{3, 1, 64, 0, 2, 0, 420, {}} << "scrollRange" << 420 << 0LL;

    QTest::newRow("scroll showing the last cell") << top << "scrollShowing" << Last << qint64(INT_MAX - 6);
    QTest::newRow("scroll showing the first cell from the end") << end << "scrollShowing" << 1 << 0LL;
    QTest::newRow("scroll showing a cell in view") << end << "scrollShowing" << Last - 2 << qint64(INT_MAX - 6);
    QTest::newRow("scroll showing a fixed cell") << end << "scrollShowing" << 0 << qint64(INT_MAX - 6);

    // Cells 0 to 5 are whole in view, and pixel 420 lies just past it, so the drag reaches one
    // cell more. At the end this gives INT_MAX, which is the count and no cell's index.
    QTest::newRow("drag past the view's end at the top") << top << "dragIndex" << 420 << 6LL;
    QTest::newRow("drag past the end reaches one beyond the view") << end << "dragIndex" << 420 << qint64(INT_MAX);
    // The first shown is INT_MAX - 5, and a pixel over the fixed cell asks for the one before it,
    // so that a drag can lead back.
    QTest::newRow("drag into the fixed cell reaches one before the view") << end << "dragIndex" << 10
                                                                           << qint64(INT_MAX - 6);
    QTest::newRow("drag below the last cell") << end << "dragIndex" << 400 << qint64(Last);

    const GridAxis wide = WideCols(0);
    const GridAxis wideEnd = WideCols(INT_MAX - 3); // first shown: Last - 1
    // 41 + (2^31 - 3) * 65 + (200 - 64) + (300 - 64)
    QTest::newRow("widened: offset of the last cell, not scrolled") << wide << "offset" << Last << 139586437338LL;
    // 41 + 65 + 65 + 201: the fixed column with its line, two plain ones and the wide one.
    QTest::newRow("widened: offset after the wide cell") << wide << "offset" << 4 << 372LL;
    QTest::newRow("widened: offset of the last cell, scrolled to the end") << wideEnd << "offset" << Last << 342LL;
    // 41 - (INT_MAX - 5) * 65 - (200 - 64)
    QTest::newRow("widened: offset of the wide cell scrolled past") << wideEnd << "offset" << 3 << -139586436825LL;
    QTest::newRow("widened: index under the narrow fixed cell's line") << wide << "indexAt" << 40 << 0LL;
    QTest::newRow("widened: index under the first scrolled cell") << wide << "indexAt" << 41 << 1LL;
    QTest::newRow("widened: index under the wide cell's first pixel") << wide << "indexAt" << 171 << 3LL;
    QTest::newRow("widened: index under the wide cell's line") << wide << "indexAt" << 371 << 3LL;
    QTest::newRow("widened: index after the wide cell") << wide << "indexAt" << 372 << 4LL;
    QTest::newRow("widened: index under the wide last-but-one") << wideEnd << "indexAt" << 341 << qint64(Last - 1);
    QTest::newRow("widened: index under the last cell") << wideEnd << "indexAt" << 342 << qint64(Last);
    QTest::newRow("widened: index under the last cell's line") << wideEnd << "indexAt" << 406 << qint64(Last);
    QTest::newRow("widened: no index past the last cell") << wideEnd << "indexAt" << 407 << -1LL;
    QTest::newRow("widened: cells that fit from the first") << wide << "fitting" << 420 << 3LL;
    QTest::newRow("widened: cells that fit at the end") << wideEnd << "fitting" << 420 << 2LL;
    QTest::newRow("widened: scroll range") << wide << "scrollRange" << 420 << qint64(INT_MAX - 3);
    // 350 + 1 - 41 = 310 pixels hold the 300-wide column with its line, but not the last one
    // beside it, which makes 366. So the range runs on until the last column is the first shown: 1
    // + INT_MAX - 2 = Last.
    QTest::newRow("widened: scroll range with room for the wide one alone") << wide << "scrollRange" << 350
                                                                               << qint64(INT_MAX - 2);
    QTest::newRow("widened: scroll showing the last cell") << wide << "scrollShowing" << Last << qint64(INT_MAX - 3);
    // Columns 1 to 4 need 65 + 65 + 201 + 65 = 396 pixels where 380 are free; without column 1
    // they need 331, so one step is enough.
    QTest::newRow("widened: scroll showing the cell after the wide one") << wide << "scrollShowing" << 4 << 1LL;
    QTest::newRow("widened: scroll showing the wide cell in view") << wide << "scrollShowing" << 3 << 0LL;
    // Coming from beyond, the cell becomes the first shown, at 1 + 2 = 3.
    QTest::newRow("widened: scroll showing the wide cell from the end") << wideEnd << "scrollShowing" << 3 << 2LL;
    QTest::newRow("widened: drag past the end") << wideEnd << "dragIndex" << 420 << qint64(INT_MAX);

    QTest::newRow("a page on from the end scrolls no further") << end << "scrollByPages" << 1 << qint64(INT_MAX - 6);
    QTest::newRow("a page back from the end") << end << "scrollByPages" << -1 << qint64(INT_MAX - 11);
    QTest::newRow("a page back from the top") << top << "scrollByPages" << -1 << 0LL;
    // For indexByPages the argument is the index to start from; the test picks the direction.
    QTest::newRow("a page on from the last cell stays there") << end << "indexByPages" << Last << qint64(Last);
    QTest::newRow("a page back from the first cell stays there") << end << "indexByPages" << 1 << 1LL;
}

void TestGridGeometry::axis()
{
    QFETCH(GridAxis, axis);
    QFETCH(QString, question);
    QFETCH(int, argument);
    QFETCH(qint64, expected);

    qint64 answer = 0;
    // indexByPages wants a direction as well: forward from Last and back from elsewhere. A
    // misspelt question fails at once, where the 0 in answer might otherwise match a row.
    if (question == "offset")
        answer = axis.offset(argument);
    else if (question == "indexAt")
        answer = axis.indexAt(argument);
    else if (question == "fitting")
        answer = axis.fitting(argument);
    else if (question == "scrollRange")
        answer = axis.scrollRange(argument);
    else if (question == "scrollShowing")
        answer = axis.scrollShowing(argument);
    else if (question == "dragIndex")
        answer = axis.dragIndex(argument);
    else if (question == "scrollByPages")
        answer = axis.scrollByPages(argument);
    else if (question == "indexByPages")
        answer = axis.indexByPages(argument, argument == Last ? 1 : -1);
    else
        QFAIL(qPrintable("no such question: " + question));
    QCOMPARE(answer, expected);
}

void TestGridGeometry::visibleCells_data()
{
    QTest::addColumn<GridAxis>("axis");
    QTest::addColumn<QList<int>>("expected");

    // Cell 6 begins at 6 * 65 = 390 and is cut off at 420, yet it is listed.
    QTest::newRow("largest, at the top") << HugeCols(0) << QList<int>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("largest, at the end") << HugeCols(INT_MAX - 6)
                                         << QList<int>{0, INT_MAX - 5, INT_MAX - 4, INT_MAX - 3, INT_MAX - 2, Last};
    // A part of a cell is on screen too.
    QTest::newRow("rows, at the end") << HugeRows(INT_MAX - 8)
                                      << QList<int>{0, INT_MAX - 7, INT_MAX - 6, INT_MAX - 5, INT_MAX - 4,
                                                    INT_MAX - 3, INT_MAX - 2, Last};
    QTest::newRow("widened, at the top") << WideCols(0) << QList<int>{0, 1, 2, 3, 4};
    QTest::newRow("widened, at the end") << WideCols(INT_MAX - 3) << QList<int>{0, Last - 1, Last};
    QTest::newRow("fewer than fit") << GridAxis{3, 1, 64, 0, 2, 0, 420, {}} << QList<int>{0, 1, 2};
    // Two fixed cells need 130 pixels of the 100: the second is cut off and no scrolled cell gets
    // any room.
    QTest::newRow("only the fixed one fits") << GridAxis{9, 2, 64, 0, 1, 6, 100, {}} << QList<int>{0, 1};
    // Without a view even the fixed cell is left out.
    QTest::newRow("no view") << GridAxis{INT_MAX, 1, 64, 0, 1, INT_MAX - 2, 0, {}} << QList<int>{};
}

void TestGridGeometry::visibleCells()
{
    QFETCH(GridAxis, axis);
    QFETCH(QList<int>, expected);
    QCOMPARE(axis.visible(), expected);
}

void TestGridGeometry::cornerOfTheLargestGrid()
{
    // The columns come first, here and in the arguments of cellRect. A null rectangle answers for
    // cells out of view or out of the grid.
    const GridGeometry end{HugeCols(INT_MAX - 6), HugeRows(INT_MAX - 8)};
    // Rows at the end: the first shown is INT_MAX - 7, so the last begins at 34 + 6 * 34.
    QCOMPARE(end.cellRect(Last, Last), QRect(325, 238, 64, 33));
    QCOMPARE(end.cellRect(0, Last), QRect(0, 238, 64, 33));
    QVERIFY(end.cellRect(Last, 1).isNull());    // scrolled past
    QVERIFY(end.cellRect(INT_MAX, 0).isNull()); // beyond the count
    QVERIFY(end.cellRect(-1, 0).isNull());

    const GridGeometry top{HugeCols(0), HugeRows(0)};
    // QRect holds int coordinates, so the offset of 139586436990 must lead to a null rectangle and
    // not wrap round into the view.
    QVERIFY(top.cellRect(Last, Last).isNull()); // offscreen, far beyond 32 bits
    // Partly in view on both axes, 6 * 65 = 390 and 8 * 34 = 272, and still given at its full
    // size.
    QCOMPARE(top.cellRect(6, 8), QRect(390, 272, 64, 33));

    // The last pixel of the cell before its lines, as the cell covers 64 by 33 from (325, 238).
    const GridCell corner = end.cellAt(QPoint(325 + 63, 238 + 32));
    QCOMPARE(corner.col, Last);
    QCOMPARE(corner.row, Last);
    QVERIFY(!end.cellAt(QPoint(390, 238)).isValid());
    QVERIFY(!end.cellAt(QPoint(325, -1)).isValid());

    // The column fills the upper 32 bits and the row the lower: Last is 0x7FFFFFFE. cellOf takes
    // the key apart again.
    QCOMPARE(GridGeometry::key(Last, Last), Q_UINT64_C(0x7FFFFFFE7FFFFFFE));
    QCOMPARE(GridGeometry::key(0, Last), Q_UINT64_C(0x000000007FFFFFFE));
    const GridCell back = GridGeometry::cellOf(GridGeometry::key(Last, 7));
    QCOMPARE(back.col, Last);
    QCOMPARE(back.row, 7);

    // (2^31 - 2)^2 = 2^62 - 2^33 + 4
    QCOMPARE(CellCount(QRect(QPoint(1, 1), QPoint(Last, Last))), 4611686009837453316LL);
}

void TestGridGeometry::widenedColumnsOfTheLargestGrid()
{
    const GridGeometry end{WideCols(INT_MAX - 3), HugeRows(INT_MAX - 8)};
    QCOMPARE(end.cellRect(0, Last), QRect(0, 238, 40, 33));
    QCOMPARE(end.cellRect(Last - 1, Last), QRect(41, 238, 300, 33));
    QCOMPARE(end.cellRect(Last, Last), QRect(342, 238, 64, 33));
    QVERIFY(end.cellRect(3, Last).isNull()); // scrolled past
    const GridCell wideCorner = end.cellAt(QPoint(41 + 299, 238));
    QCOMPARE(wideCorner.col, Last - 1);
    QCOMPARE(wideCorner.row, Last);
    const GridCell corner = end.cellAt(QPoint(342 + 63, 238 + 32));
    QCOMPARE(corner.col, Last);
    QCOMPARE(corner.row, Last);
    // 406 is the last cell's line, so 407 is the first pixel past the grid.
    QVERIFY(!end.cellAt(QPoint(407, 238)).isValid());

    const GridGeometry top{WideCols(0), HugeRows(0)};
    QCOMPARE(top.cellRect(3, 1), QRect(171, 34, 200, 33));
    QCOMPARE(top.cellRect(4, 1), QRect(372, 34, 64, 33)); // partly in view
    // It would begin at 372 + 65 = 437, past the view's 420.
    QVERIFY(top.cellRect(5, 1).isNull());
    // 370 is the wide column's last pixel, 171 + 199; counting in plain steps of 65 would land
    // beyond it.
    QCOMPARE(top.cellAt(QPoint(370, 40)).col, 3);
}

QTEST_APPLESS_MAIN(TestGridGeometry)
#include "test_gridgeometry.moc"
