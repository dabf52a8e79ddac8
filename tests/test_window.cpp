/*
 * Drives the main window from outside: it types into the tables, presses buttons and keys, and
 * compares geometry, drawn texts, tooltips, messages and results with fixed values. Before each
 * test a fresh TForm1 at density 96 is built and the recorded messages are emptied; tests of other
 * densities build a second form of their own. Besides the window, the tests look at the globals
 * Order, MatrixA and VectorX, which the solve and the order changes work on. SetOrder, TypeSystem
 * and Solution stand for the user's steps, and what the program reports is collected in reports_.
 * Checks that depend on the event loop poll with the QTRY macros instead of comparing at once.
 */
#include "Application.h"
#include "Button.h"
#include "Form.h"
#include "Scaling.h"
#include "StatusLine.h"
#include "SystemExchange.h"
#include "StringGrid.h"
#include "Unit1.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QScreen>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <limits>
#include <memory>

namespace {

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls these two around each test function and, for a test with data, around each of
    // its rows. No row sees the cells or messages left by the row before.
    void init();
    void cleanup();

    void startState();
    void fontAndMeasuredHeight();
    void layoutAtDesignedDensity();
    void scalingRule_data();
    void scalingRule();
    void keptOnScreen_data();
    void keptOnScreen();
    void windowOpensOnScreen_data();
    void windowOpensOnScreen();
    void layoutAtDensity_data();
    void layoutAtDensity();
    void textsFitAtDensity_data();
    void textsFitAtDensity();
    void textsThatDoNotFitAreElided_data();
    void textsThatDoNotFitAreElided();
    void textsDrawnSmaller_data();
    void textsDrawnSmaller();
    void hoverShowsFullText();
    void longToolTipsWrap_data();
    void longToolTipsWrap();
    void solutionToolTipHasAllDigits();
    void resizeAndMaximizeHold();
    void tablesGrowWithTheWindow_data();
    void tablesGrowWithTheWindow();
    void tablesScrollTogether_data();
    void tablesScrollTogether();
    void columnsSizedByTheMouse();
    void matrixHeadersShowNumbers();

    void solvesTypedSystem();
    void emptyCellFailsBeforeSolving();
    void failedSolveKeepsSolution_data();
    void failedSolveKeepsSolution();
    void badOrderTextChangesNothing_data();
    void badOrderTextChangesNothing();
    void orderChangesKeepTexts();
    void orderZeroKeepsFixedCells();
    void orderTwelveScrolls();
    void orderThirtySolves();
    void ordersOutsideCapacityAreRefused_data();
    void ordersOutsideCapacityAreRefused();
    void largestOrderSizesTables();

    void editingThroughTheWindow();
    void closeGlyphHasTwoStates();
    void firstActivationFocusesEdit();
    void tabOrderWraps();
    void stepsButtonAtDensity_data();
    void stepsButtonAtDensity();
    void noTwoActionsShareAKey();
    void enterClicksFocusedButtonOnly();
    void closeAccelerator_data();
    void closeAccelerator();
    void solveKeys_data();
    void solveKeys();
    void windowKeysAreDistinct();

private:
    // Kept out of the slots section so that Qt Test does not run it as a test; the two data
    // functions that share its rows call it.
    static void densityRows();

    std::unique_ptr<TForm1> form_;
    // A reference to the shared record, not a copy: messages added there while a test runs are
    // visible here at once.
    Reports &reports_ = Reported();
};

void TestWindow::init()
{
    // Assigns through the reference, so the shared record itself is emptied and messages of an
    // earlier test cannot satisfy a later check.
    reports_ = {};
    // The density is given explicitly, so the pixel values expected below do not depend on the
    // screen the tests run on.
    form_ = std::make_unique<TForm1>(96);
    Form1 = form_.get();
}

void TestWindow::cleanup()
{
    // Form1 does not own the window. It is cleared before the form is destroyed, so the global
    // never points to a deleted object.
    Form1 = nullptr;
    form_.reset();
}

void TestWindow::startState()
{
    TForm1 &f = *form_;
    QCOMPARE(Order, 2);
    QCOMPARE(f.windowTitle(),
             "Мерельдант      Решение систем линейных алгебраических уравнений    A*X=B    методом Гаусса");
    // The length pins the runs of blanks inside the title, which are easy to lose in an edit and
    // hard to see in the string above.
    QCOMPARE(f.windowTitle().size(), 91);
    QCOMPARE(f.Edit1->text(), "2");
    QCOMPARE(f.Label1->text(), "Порядок СЛАУ");
    QCOMPARE(f.Button1->text(), "Изменить порядок");
    QCOMPARE(f.Button2->text(), "Решить СЛАУ");
    QCOMPARE(f.BitBtn1->text(), "&Close");
    QCOMPARE(f.Button3->text(), "Ход решения");
    QVERIFY(!f.Button1->isDefault() && !f.Button2->isDefault() && !f.BitBtn1->isDefault() && !f.Button3->isDefault());
    QVERIFY(f.Button3->accelerator().isNull()); // no plain letter on a button reaches it
    // QLineEdit stops at 32767 characters by default; the box must not cut what is typed or pasted
    // into it.
    QCOMPARE(f.Edit1->maxLength(), std::numeric_limits<int>::max());

    // One row for each table: its size at order 2, its stored column width, whether it accepts
    // typing, and its header with the leading blanks that belong to the text.
    const struct {
        TStringGrid *grid;
        int cols, fixedCols, colWidth;
        bool editing;
        QString header;
    } grids[] = {
        {f.StringGrid1, 3, 1, 64, true, "   A"},
        {f.StringGrid2, 1, 0, 64, true, "   B"},
        {f.StringGrid3, 1, 0, 145, false, "        X"},
    };
    for (const auto &g : grids) {
        QCOMPARE(g.grid->colCount(), g.cols);
        QCOMPARE(g.grid->rowCount(), 3);
        QCOMPARE(g.grid->fixedCols(), g.fixedCols);
        QCOMPARE(g.grid->fixedRows(), 1);
        QCOMPARE(g.grid->defaultColWidth(), g.colWidth);
        QCOMPARE(g.grid->defaultRowHeight(), 33);
        QCOMPARE(g.grid->editingEnabled(), g.editing);
        QCOMPARE(g.grid->cell(0, 0), g.header);
        QCOMPARE(g.grid->col(), g.fixedCols);
        QCOMPARE(g.grid->row(), 1);
        // The loop covers 3 by 3 cells for each table, although B and X have one column. Asking
        // for a cell outside the table has to give an empty text.
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                if (c || r)
                    QVERIFY(g.grid->cell(c, r).isEmpty());
    }
}

void TestWindow::fontAndMeasuredHeight()
{
    // The face embedded in the program, not one found on the system.
    QVERIFY(QFile::exists(":/fonts/DejaVuSansCondensed-Bold.ttf"));
    QVERIFY2(WindowFontFamily() == "DejaVu Sans Condensed", "the embedded font did not load");
    const QFontInfo info(form_->font());
    QCOMPARE(info.family(), "DejaVu Sans Condensed");
    QCOMPARE(info.styleName(), "Condensed Bold");
    QVERIFY(info.bold());
    QCOMPARE(info.pixelSize(), 24);
    QCOMPARE(form_->textHeight(), 28);
    for (QWidget *control : std::initializer_list<QWidget *>{form_->Edit1, form_->StringGrid1, form_->BitBtn1})
        QCOMPARE(QFontInfo(control->font()).family(), "DejaVu Sans Condensed");
    // Narrow enough for the label before Button1 and for a result with an exponent in X.
    const QFontMetrics metrics(form_->font());
    QCOMPARE(metrics.boundingRect("0").height() <= 28, true);
    // Label1 starts at x = 15 and Button1 at x = 209, which leaves 194 pixels for the caption. In
    // the line after it, the 4 pixels are the margins of a cell, 2 on either side.
    QVERIFY(metrics.horizontalAdvance("Порядок СЛАУ") < 209 - 15);
    QVERIFY(metrics.horizontalAdvance("-1.23457E6") + 4 <= 145);
}

void TestWindow::layoutAtDesignedDensity()
{
    // "0" measures 28 where the layout was made for 29: every edge scales by 28/29.
    TForm1 &f = *form_;
    // Button2 shows the rule. Its designed bounds are (120, 480, 217, 41), so its left edge is
    // 120·28/29 = 115.9, or 116, and its right edge 337·28/29 = 325.4, or 325. The width is the
    // difference, 209.
    QCOMPARE(f.Button1->geometry(), QRect(209, 15, 340, 79));
    QCOMPARE(f.Button2->geometry(), QRect(116, 463, 209, 40));
    QCOMPARE(f.BitBtn1->geometry(), QRect(363, 463, 225, 40));
    QCOMPARE(f.StringGrid1->geometry(), QRect(8, 116, 426, 325));
    QCOMPARE(f.StringGrid2->geometry(), QRect(456, 116, 86, 326));
    QCOMPARE(f.StringGrid3->geometry(), QRect(556, 116, 156, 332));
    QCOMPARE(f.Edit1->geometry(), QRect(15, 46, 86, 36)); // height: font's 28 + 8
    QCOMPARE(f.Label1->pos(), QPoint(15, 15));
    QVERIFY(f.Label1->width() >= f.Label1->fontMetrics().horizontalAdvance(f.Label1->text()));
    // The outer size follows the density alone. It is not scaled by 28/29 as the controls inside
    // are.
    QCOMPARE(f.frameGeometry().size(), QSize(812, 612));
}

void TestWindow::scalingRule_data()
{
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<QRect>("scaled");

    QTest::newRow("unscaled at 29") << QRect(576, 120, 161, 344) << 29 << QRect(576, 120, 161, 344);
    // 576·36/29 = 715.03 gives the left edge 715, and (576 + 161)·36/29 = 914.9 the right edge
    // 915, hence the width 200. Scaling the width by itself gives 199.9, which rounds the same
    // here but not in general.
    QTest::newRow("StringGrid3 at 36") << QRect(576, 120, 161, 344) << 36 << QRect(715, 149, 200, 427);
    QTest::newRow("Button2 at 36") << QRect(120, 480, 217, 41) << 36 << QRect(149, 596, 269, 51);
    QTest::newRow("BitBtn1 at 36") << QRect(376, 480, 233, 41) << 36 << QRect(467, 596, 289, 51);
    // Edges round separately: 449·28/29 = 433.5 rounds up, 8·28/29 = 7.7 too.
    QTest::newRow("StringGrid1 at 28") << QRect(8, 120, 441, 337) << 28 << QRect(8, 116, 426, 325);
}

void TestWindow::scalingRule()
{
    QFETCH(QRect, designed);
    QFETCH(int, textHeight);
    QFETCH(QRect, scaled);
    QCOMPARE(Scaling::ScaleBounds(designed, textHeight, 29), scaled);
}

void TestWindow::keptOnScreen_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");

    // The stored position is the same at each density; just the size grows. At 96 the window ends
    // at 290 + 812 = 1102 and 259 + 612 = 871, which is why a 1102 by 871 screen has just room.
    const QRect at96(290, 259, 812, 612), at168(290, 259, 1421, 1071), at192(290, 259, 1624, 1224);
    QTest::newRow("96, room to spare") << at96 << QRect(0, 0, 1920, 1080) << at96;
    QTest::newRow("96, just room") << at96 << QRect(0, 0, 1102, 871) << at96;
    // A window that sticks out is moved back by as much as it sticks out: 1101 - 812 = 289 and 870
    // - 612 = 258. Its size stays.
    QTest::newRow("96, one pixel short each way") << at96 << QRect(0, 0, 1101, 870) << QRect(289, 258, 812, 612);
    QTest::newRow("96 on 1024 x 768") << at96 << QRect(0, 0, 1024, 768) << QRect(212, 156, 812, 612);
    QTest::newRow("96 on 812 x 612") << at96 << QRect(0, 0, 812, 612) << QRect(0, 0, 812, 612);
    QTest::newRow("96, a panel on top") << at96 << QRect(0, 32, 1024, 736) << QRect(212, 156, 812, 612);
    // The screen's usable part begins at x = 300, right of the stored 290, so the window moves
    // right to that edge. Vertically it fits and keeps 259.
    QTest::newRow("96, a panel on the left") << at96 << QRect(300, 0, 1300, 1000) << QRect(300, 259, 812, 612);
    QTest::newRow("168 on 1600 x 1200") << at168 << QRect(0, 0, 1600, 1200) << QRect(179, 129, 1421, 1071);
    // Larger than the screen in both directions, the window is cut to it. Moving alone could not
    // bring 1624 by 1224 into 1600 by 1200.
    QTest::newRow("192 on 1600 x 1200") << at192 << QRect(0, 0, 1600, 1200) << QRect(0, 0, 1600, 1200);
    // The two directions are handled separately: the width is cut and x becomes 0, while y stays
    // 259, since 259 + 1224 = 1483 is within 1600.
    QTest::newRow("192, too wide only") << at192 << QRect(0, 0, 1600, 1600) << QRect(0, 259, 1600, 1224);
    // On a second screen the limits are that screen's own: x is raised to 2560, and y becomes 768
    // - 612 = 156.
    QTest::newRow("a screen to the right") << at96 << QRect(2560, 0, 1024, 768) << QRect(2560, 156, 812, 612);
}

void TestWindow::keptOnScreen()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    QCOMPARE(Scaling::KeptInside(outer, available), placed);
}

void TestWindow::windowOpensOnScreen_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("density");
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<bool>("scrolls");

    // The expected position of the small screen begins at x = 2560, and it is 1024 by 768. At 120
    // the window is 765 high and just fits, at y = 768 - 765 = 3; at 144 it would be 1218 by 918
    // and is cut.
    QTest::newRow("large, 96") << "large" << 96 << QRect(290, 259, 812, 612) << false;
    QTest::newRow("large, 192") << "large" << 192 << QRect(290, 259, 1624, 1224) << false;
    QTest::newRow("small, 96") << "small" << 96 << QRect(2560, 156, 812, 612) << false;
    QTest::newRow("small, 120") << "small" << 120 << QRect(2560, 3, 1015, 765) << false;
    QTest::newRow("small, 144") << "small" << 144 << QRect(2560, 0, 1024, 768) << true;
}

// A real window, laid out as the main window is, opens inside the screen it
// is on; only where it is cut to the screen does its client area scroll.
void TestWindow::windowOpensOnScreen()
{
    QFETCH(QString, screen);
    QFETCH(int, density);
    QFETCH(QRect, outer);
    QFETCH(bool, scrolls);

    // The screens are looked up by name, since their order in the list is not something to rely
    // on. Without the screen there is nothing to measure, so the test stops here.
    QScreen *target = nullptr;
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == screen)
            target = s;
    QVERIFY2(target, "the tests' two screens are set up by their offscreen configuration");
    // A bare TForm with one placed widget is enough, because the placing on the screen belongs to
    // the base form and not to TForm1.
    TForm form;
    form.setScreen(target);
    form.setStoredGeometry(QRect(290, 259, 812, 612));
    QFont font = form.font();
    font.setPixelSize(24);
    form.setDesignedFont(font, QFontMetrics(font).height());
    auto *content = new QWidget(form.clientArea());
    // The widget ends at x = 8 + 729 = 737, as far right as StringGrid3 in the designed layout
    // (576 + 161), so the scroll check sees content as wide as the real one.
    const TForm::Placement layout[] = {{content, {8, 8, 729, 549}}};
    form.placeControls(layout, density);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Position and size may settle some events after the window is shown, so the comparison is
    // repeated until it holds or times out.
    QTRY_COMPARE(form.frameGeometry(), outer);
    QVERIFY(target->availableGeometry().contains(form.frameGeometry()));
    const QScrollArea *area = form.findChild<QScrollArea *>();
    // A scroll bar's maximum above 0 means that the content is larger than the view. This holds
    // whether or not the bar has been shown yet.
    QCOMPARE(area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0, scrolls);
}

// The window, its cells and its font grow with the density; the controls by
// the measured height of "0" against the 29 the layout was made for.
void TestWindow::densityRows()
{
    QTest::addColumn<int>("density");
    QTest::addColumn<int>("fontHeight");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<int>("rowHeight");
    QTest::addColumn<QList<int>>("colWidths");
    QTest::addColumn<QList<QRect>>("controls"); // Button1, Button2, BitBtn1, StringGrid1-3, Edit1

    // Two factors are at work in each row. At 108 the window is 812·108/96 = 913.5, rounded to
    // 914, and a row 33·108/96 = 37.1, or 37; but Button2 starts at 120·31/29 = 128.3, or 128,
    // because "0" measures 31 there. Changing the font or its rendering moves the second group
    // alone.
    QTest::newRow("96") << 96 << 24 << 28 << QSize(812, 612) << 33 << QList<int>{64, 64, 145}
                        << QList<QRect>{{209, 15, 340, 79}, {116, 463, 209, 40}, {363, 463, 225, 40},
                                        {8, 116, 426, 325}, {456, 116, 86, 326}, {556, 116, 156, 332},
                                        {15, 46, 86, 36}};
    QTest::newRow("108") << 108 << 27 << 31 << QSize(914, 689) << 37 << QList<int>{72, 72, 163}
                         << QList<QRect>{{231, 17, 377, 87}, {128, 513, 232, 44}, {402, 513, 249, 44},
                                         {9, 128, 471, 361}, {505, 128, 95, 362}, {616, 128, 172, 368},
                                         {17, 51, 95, 39}};
    QTest::newRow("120") << 120 << 30 << 35 << QSize(1015, 765) << 41 << QList<int>{80, 80, 181}
                         << QList<QRect>{{261, 19, 426, 98}, {145, 579, 262, 50}, {454, 579, 281, 50},
                                         {10, 145, 532, 407}, {570, 145, 107, 408}, {695, 145, 194, 415},
                                         {19, 58, 108, 43}};
    // Here the two factors are clearly apart: the window grows by 144/96 = 1.5, the controls by
    // 41/29 = 1.41 of their designed size. A column of 145 becomes 217.5 and rounds up to 218.
    QTest::newRow("144") << 144 << 36 << 41 << QSize(1218, 918) << 50 << QList<int>{96, 96, 218}
                         << QList<QRect>{{305, 23, 499, 114}, {170, 679, 306, 58}, {532, 679, 329, 58},
                                         {11, 170, 624, 476}, {667, 170, 126, 478}, {814, 170, 228, 486},
                                         {23, 68, 125, 49}};
    QTest::newRow("168") << 168 << 42 << 49 << QSize(1421, 1071) << 58 << QList<int>{112, 112, 254}
                         << QList<QRect>{{365, 27, 596, 137}, {203, 811, 366, 69}, {635, 811, 394, 69},
                                         {14, 203, 745, 569}, {798, 203, 150, 571}, {973, 203, 272, 581},
                                         {27, 81, 150, 57}};
    QTest::newRow("192") << 192 << 48 << 56 << QSize(1624, 1224) << 66 << QList<int>{128, 128, 290}
                         << QList<QRect>{{417, 31, 682, 156}, {232, 927, 419, 79}, {726, 927, 450, 79},
                                         {15, 232, 852, 650}, {911, 232, 172, 652}, {1112, 232, 311, 664},
                                         {31, 93, 172, 64}};
}

void TestWindow::layoutAtDensity_data()
{
    densityRows();
}

void TestWindow::layoutAtDensity()
{
    QFETCH(int, density);
    QFETCH(int, fontHeight);
    QFETCH(int, textHeight);
    QFETCH(QSize, window);
    QFETCH(int, rowHeight);
    QFETCH(QList<int>, colWidths);
    QFETCH(QList<QRect>, controls);

    // A second form at the density of the row; the one made by init stays at 96 and is not looked
    // at here.
    TForm1 f(density);
    QCOMPARE(f.font().pixelSize(), fontHeight);
    QCOMPARE(f.textHeight(), textHeight);
    QCOMPARE(QFontMetrics(f.font()).height(), textHeight);
    // The order of this list has to match the order of the rectangles in the controls column,
    // since the two are compared by index.
    const QList<QWidget *> placed = {f.Button1, f.Button2, f.BitBtn1, f.StringGrid1, f.StringGrid2, f.StringGrid3,
                                     f.Edit1};
    for (int i = 0; i < placed.size(); ++i)
        QCOMPARE(placed[i]->geometry(), controls[i]);
    // Label1 has no rectangle of its own in the table: it shares its left edge with Edit1, the
    // last entry, and its top with Button1, the first.
    QCOMPARE(f.Label1->pos(), QPoint(controls.last().x(), controls[0].y()));
    QVERIFY(f.Label1->geometry().right() < f.Button1->x()); // "Порядок СЛАУ" ends before the button
    const QList<TStringGrid *> grids = {f.StringGrid1, f.StringGrid2, f.StringGrid3};
    for (int i = 0; i < grids.size(); ++i) {
        QCOMPARE(grids[i]->defaultRowHeight(), rowHeight);
        QCOMPARE(grids[i]->defaultColWidth(), colWidths[i]);
    }

    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.frameGeometry().size(), window);
    // Everything fits: no scroll bars, in the window or in the tables at order 2.
    auto *area = f.findChild<QScrollArea *>();
    QVERIFY(!area->verticalScrollBar()->isVisible());
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    // Hidden bars alone would not prove that nothing is cut off, so the sizes are compared as
    // well.
    QVERIFY(f.clientArea()->width() <= area->viewport()->width());
    QVERIFY(f.clientArea()->height() <= area->viewport()->height());
    for (TStringGrid *grid : grids) {
        QVERIFY(!grid->verticalScrollBar()->isVisible());
        QVERIFY(!grid->horizontalScrollBar()->isVisible());
    }
}

void TestWindow::textsFitAtDensity_data()
{
    densityRows();
}

// Measured with the embedded font, as the tables draw them.
void TestWindow::textsFitAtDensity()
{
    QFETCH(int, density);
    QFETCH(int, rowHeight);
    TForm1 f(density);
    const QFontMetrics metrics(f.StringGrid3->font());
    // The row must hold a line of text and 4 more pixels, or letters would be cut at the top or
    // bottom.
    QVERIFY(metrics.height() + 4 <= rowHeight);

    f.StringGrid1->setCell(1, 1, "2");
    f.StringGrid1->setCell(2, 1, "1");
    f.StringGrid1->setCell(1, 2, "1");
    f.StringGrid1->setCell(2, 2, "3");
    f.StringGrid2->setCell(0, 1, "3");
    f.StringGrid2->setCell(0, 2, "5");
    // 2x + y = 3 and x + 3y = 5 give 0.8 and 1.4. The results must appear in the tables of f, the
    // window whose button was clicked, and not in those of the form made by init.
    f.Button2->click();
    QVERIFY(reports_.texts.isEmpty());
    QCOMPARE(f.StringGrid3->cell(0, 1), "0.8000");
    QCOMPARE(f.StringGrid3->cell(0, 2), "1.4000");
    // The text is put into row 3 while the table still ends at row 2. It is kept there and comes
    // into view when the next line adds the row.
    f.StringGrid3->setCell(0, 3, "-1.23457E6");
    f.StringGrid3->setRowCount(4);

    // The last two entries are header cells of A. Their stored text is empty and they show a
    // number, so they test the fit of the numbering too.
    const struct {
        TStringGrid *grid;
        int col, row;
    } cells[] = {{f.StringGrid1, 0, 0}, {f.StringGrid2, 0, 0}, {f.StringGrid3, 0, 0}, {f.StringGrid3, 0, 1},
                 {f.StringGrid3, 0, 2}, {f.StringGrid3, 0, 3}, {f.StringGrid1, 0, 2}, {f.StringGrid1, 2, 0}};
    for (const auto &c : cells) {
        const QString text = c.grid->shownText(c.col, c.row);
        QVERIFY2(!text.contains(u'…'), qPrintable(text));
        QVERIFY2(metrics.horizontalAdvance(text) + 4 <= c.grid->defaultColWidth(), qPrintable(text));
        // Where a header shows a number, the shown text differs from the empty stored one on
        // purpose, so such cells are left out of this comparison.
        if (!c.grid->cell(c.col, c.row).isEmpty())
            QCOMPARE(text, c.grid->cell(c.col, c.row));
    }
}

void TestWindow::textsThatDoNotFitAreElided_data()
{
    QTest::addColumn<int>("density");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exponent"); // kept at the end when the digits before it are cut

    QTest::newRow("long coefficient in A") << 96 << "A" << 1 << 1 << "123456789012345678901234567890" << "";
    QTest::newRow("long right-hand side in B") << 144 << "B" << 0 << 2 << "-0.000000000000000000000001" << "";
    QTest::newRow("wide letters in a fixed cell") << 120 << "A" << 0 << 0 << "WWWWWWWWW" << "";
    // Each of these characters takes two UTF-16 units. A cut between the two would leave half a
    // character, which the isValidUtf16 check finds.
    QTest::newRow("astral characters") << 192 << "B" << 0 << 1 << QString("𝟘").repeated(40) << "";
    QTest::newRow("a megabyte") << 96 << "A" << 2 << 2 << QString(1 << 20, u'7') << "";
    QTest::newRow("smallest exponent in X") << 96 << "X" << 0 << 1 << "-1.23457E-4950" << "E-4950";
    QTest::newRow("smallest exponent in X, 192") << 192 << "X" << 0 << 2 << "-1.23457E-4950" << "E-4950";
    // Row 3 lies below the last row of X at order 2, and further down column 3 lies beyond A's
    // last one. Fitting a text must work for such cells as well, with the default column width.
    QTest::newRow("a comma, an exponent's sign") << 120 << "X" << 0 << 3 << "-123456789,25e+300" << "e+300";
    // A plain cut could end the kept digits at the decimal point. The character before "…" has to
    // be a digit, so a separator there must be dropped.
    QTest::newRow("a separator before the cut") << 96 << "X" << 0 << 1 << "-1.23456789012345E-4950" << "E-4950";
    // Too narrow for a digit before the exponent: cut on the right.
    QTest::newRow("a huge number in A") << 96 << "A" << 1 << 1 << "9.22337E18" << "";
    QTest::newRow("smallest exponent in A") << 192 << "A" << 3 << 2 << "-1.23457E-4950" << "";
    // The exponent alone is wider than the cell, so keeping it would leave no room for digits. The
    // text is then cut on the right like any other.
    QTest::newRow("no digit before the exponent fits") << 96 << "A" << 1 << 1 << "-1.5E-4000000000000" << "";
    // It ends like a number with an exponent but begins with letters, so the end gets no special
    // treatment.
    QTest::newRow("letters before an exponent") << 96 << "A" << 1 << 1 << "abcdefghE10" << "";
}

// Never cut silently: a text that does not fit even at three quarters of the
// table's font is drawn at that size with "…" within its cell; a number
// keeps its sign, its first digits and its exponent.
void TestWindow::textsThatDoNotFitAreElided()
{
    QFETCH(int, density);
    QFETCH(QString, table);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(QString, exponent);

    TForm1 f(density);
    TStringGrid *grid = table == "A" ? f.StringGrid1 : table == "B" ? f.StringGrid2 : f.StringGrid3;
    grid->setCell(col, row, text);
    const TStringGrid::ShownText shown = grid->shownCell(col, row);
    QCOMPARE(grid->shownText(col, row), shown.text);
    const int full = QFontInfo(grid->font()).pixelSize();
    // Three quarters of the size, rounded up in integers: 24 gives 75/4 = 18, and 30 gives 93/4 =
    // 23, where plain division would give 22. The smaller size is used in full before anything is
    // cut.
    QCOMPARE(QFontInfo(shown.font).pixelSize(), (3 * full + 3) / 4);
    QCOMPARE(shown.font.family(), grid->font().family());
    QVERIFY(shown.text.isValidUtf16());
    QVERIFY2(QFontMetrics(shown.font).horizontalAdvance(shown.text) + 4 <= grid->defaultColWidth(),
             qPrintable(shown.text));
    QVERIFY2(shown.text.endsWith(exponent), qPrintable(shown.text));
    // With the exponent taken off, the rest must be a beginning of the typed text followed by "…",
    // with at least one character before it. For an empty exponent nothing is taken off, and the
    // same checks cover a cut on the right.
    const QString kept = shown.text.chopped(exponent.size());
    QVERIFY2(kept.endsWith(u'…') && kept.size() > 1, qPrintable(shown.text));
    QVERIFY(text.startsWith(kept.chopped(1)));
    if (!exponent.isEmpty())
        QVERIFY2(kept.chopped(1).back().isDigit(), qPrintable(shown.text));

    const QString tip = grid->cellToolTip(col, row);
    if (text.size() <= 1000) {
        QCOMPARE(tip, text);
    } else {
        // A huge text is shortened in its middle for the tooltip.
        QCOMPARE(tip.size(), 1000);
        // 500 characters from the start, the "…" at index 500 and 499 from the end make 1000. That
        // is why the tail is compared from index 501.
        QCOMPARE(tip.indexOf(u'…'), 500);
        QVERIFY(text.startsWith(tip.left(500)) && text.endsWith(tip.mid(501)));
    }
}

void TestWindow::textsDrawnSmaller_data()
{
    QTest::addColumn<int>("density");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("text");

    // These texts are too wide at full size but fit at three quarters or a little more. Longer
    // ones belong to textsThatDoNotFitAreElided.
    QTest::newRow("seven integer digits in X") << 96 << "X" << "-599998.0000";
    QTest::newRow("a huge result in X") << 168 << "X" << "-1.84467E19";
    QTest::newRow("a typed number in A") << 96 << "A" << "12345";
    QTest::newRow("a word in B") << 192 << "B" << "слово";
}

// A text a little too wide for its cell is drawn whole in the largest
// smaller size of the table's face that holds it, not below three quarters;
// with no tooltip, as nothing is hidden.
void TestWindow::textsDrawnSmaller()
{
    QFETCH(int, density);
    QFETCH(QString, table);
    QFETCH(QString, text);

    TForm1 f(density);
    TStringGrid *grid = table == "A" ? f.StringGrid1 : table == "B" ? f.StringGrid2 : f.StringGrid3;
    // The first column that is not a header: 1 in A, 0 in B and X.
    const int col = grid->fixedCols();
    grid->setCell(col, 1, text);
    const int room = grid->defaultColWidth() - 4;
    // Guards the test itself: if the text fitted at full size, the checks below would say nothing
    // about shrinking.
    QVERIFY2(QFontMetrics(grid->font()).horizontalAdvance(text) > room, "the text must not fit at full size");
    const TStringGrid::ShownText shown = grid->shownCell(col, 1);
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.font.family(), grid->font().family());
    const int full = QFontInfo(grid->font()).pixelSize();
    const int size = QFontInfo(shown.font).pixelSize();
    // Multiplying both sides compares with three quarters exactly, without the rounding of an
    // integer division.
    QVERIFY2(size < full && 4 * size >= 3 * full, qPrintable(QString::number(size)));
    QVERIFY(QFontMetrics(shown.font).horizontalAdvance(text) <= room);
    // One pixel larger must not fit. Together with the check above, this proves that the size
    // found is the largest possible one and not just a small enough one.
    QFont larger = grid->font();
    larger.setPixelSize(size + 1);
    QVERIFY(QFontMetrics(larger).horizontalAdvance(text) > room);
    // X is left out because its tooltip can also carry the digits of a solution, which has nothing
    // to do with whether the text fits.
    if (table != "X")
        QCOMPARE(grid->cellToolTip(col, 1), QString());
}

void TestWindow::hoverShowsFullText()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    TStringGrid *grid = form_->StringGrid1;
    const QString longText = "3.14159265358979323846";
    grid->setCell(1, 1, longText);
    grid->setCell(2, 1, "2");
    QWidget *viewport = grid->viewport();
    // A cell takes its width plus one pixel of grid line. At 96 the middle of column 1 is 1.5·65 =
    // 97 and that of row 1 is 1.5·34 = 51. This holds while the table is not scrolled and its
    // columns have the default width.
    const auto hover = [&](int col, int row) {
        const QPoint at((col + 0.5) * (grid->defaultColWidth() + 1), (row + 0.5) * (grid->defaultRowHeight() + 1));
        // The event is sent directly to the viewport, so the test does not have to wait for the
        // delay before a real tooltip.
        QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &help);
    };
    hover(1, 1);
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(longText));
    // A text that fits has no tooltip.
    hover(2, 1);
    QTRY_VERIFY(!QToolTip::isVisible());
    QVERIFY(grid->cellToolTip(2, 1).isEmpty());
    // Markup in a cell is shown as typed.
    grid->setCell(1, 2, "<b>1</b>234567890");
    hover(1, 2);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tooltip is rich text, so the cell's text must be escaped; otherwise the tags would turn
    // into bold type and vanish from what the user reads.
    QVERIFY(QToolTip::text().contains("&lt;b&gt;1&lt;/b&gt;234567890"));
    // The tooltip belongs to the application, not to the form, and would otherwise still be
    // visible in a later test.
    QToolTip::hideText();
}

void TestWindow::longToolTipsWrap_data()
{
    QTest::addColumn<QString>("text");

    // Digits without a blank offer no natural place to break a line, so this row fails if wrapping
    // works between words alone.
    QTest::newRow("400 digits") << QString(400, u'7');
    // 90 times 9 characters are 810, still below the 1000 from which a tooltip is shortened, so
    // the blanks at line ends have to be kept as well.
    QTest::newRow("numbers and blanks") << QString("-1,25E-7 ").repeated(90);
    // 2000 characters: the tooltip is first shortened to 1000 with "…" in the middle, and that
    // shortened text is what must be wrapped without loss.
    QTest::newRow("cut in the middle") << QString("12345").repeated(400);
}

// A tooltip longer than the screen is wide is shown in lines that fit it,
// none of its text lost.
void TestWindow::longToolTipsWrap()
{
    QFETCH(QString, text);

    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    TStringGrid *grid = form_->StringGrid2;
    grid->setCell(0, 1, text);
    const QRect cell = grid->cellGeometry().cellRect(0, 1);
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());

    // Reading the tooltip as a document undoes its markup and escaping, and turns its line breaks
    // into separate lines that can be counted.
    QTextDocument shown;
    shown.setHtml(QToolTip::text());
    const QStringList lines = shown.toPlainText().split(u'\n');
    QVERIFY2(lines.size() > 1, qPrintable(lines.join(u'|')));
    // Joined with nothing in between, the lines must give back the whole text. A blank swallowed
    // or a hyphen added at a break would show here.
    QCOMPARE(lines.join(QString()), grid->cellToolTip(0, 1));
    QWidget *label = nullptr;
    // QToolTip does not hand out its window, so the label is found by its class name among the
    // top-level widgets.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            label = top;
    QVERIFY(label);
    const QRect screen = label->screen()->availableGeometry();
    QVERIFY2(label->width() <= screen.width(), qPrintable(QString::number(label->width())));
    QVERIFY(screen.contains(label->geometry()));
    QToolTip::hideText();
}

// Hovering over X gives the value itself, to 21 digits, even after a failed
// solve has overwritten part of the module's vector.
void TestWindow::solutionToolTipHasAllDigits()
{
    TStringGrid *x = form_->StringGrid3;
    QVERIFY(x->cellToolTip(0, 1).isEmpty()); // nothing solved yet
    // 4·x1 = 2 and 8·x2 = 2 have results that binary numbers hold exactly, so the digits after
    // them must be zeros.
    TypeSystem(*form_, {{"4", "0"}, {"0", "8"}}, {"2", "2"});
    form_->Button2->click();
    QCOMPARE(Solution(*form_), QStringList({"0.5000", "0.2500"}));
    QCOMPARE(x->cellToolTip(0, 1), "5.00000000000000000000E-1");
    QCOMPARE(x->cellToolTip(0, 2), "2.50000000000000000000E-1");
    QVERIFY(x->cellToolTip(0, 0).isEmpty());

    // Overflow in x1, after x2 = 1 has been stored.
    TypeSystem(*form_, {{"1E-4000", "0"}, {"0", "1"}}, {"1E4000", "1"});
    form_->Button2->click();
    QCOMPARE(reports_.texts, QStringList("Floating point overflow."));
    // The vector already holds the new x2, while the table and its tooltip still show 0.25. The
    // tooltip must therefore come from values kept at the last successful solve.
    QCOMPARE(VectorX[2], 1.0L);
    QCOMPARE(Solution(*form_), QStringList({"0.5000", "0.2500"}));
    QCOMPARE(x->cellToolTip(0, 2), "2.50000000000000000000E-1");

    // An elided result shows its full text first, then its digits.
    TypeSystem(*form_, {{"1", "0"}, {"0", "3"}}, {"-18446744073709551616", "1"}); // -2^64 and 1/3
    form_->Button2->click();
    QCOMPARE(x->cell(0, 1), "-1.84467E19");
    QCOMPARE(x->shownText(0, 1), "-1.84467E19"); // whole, drawn smaller
    QCOMPARE(x->cellToolTip(0, 1), "-1.84467440737095516160E19");
    QCOMPARE(x->cellToolTip(0, 2), "3.33333333333333333342E-1");
}

// The stored size is the size the window opens with, not one it keeps.
void TestWindow::resizeAndMaximizeHold()
{
    TForm1 &f = *form_;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.frameGeometry().size(), QSize(812, 612));
    const QRect button2 = f.Button2->geometry();
    // The size without the frame, taken while the window still has its stored size. The shift of
    // Button2 at the end is measured against it.
    const QSize stored = f.size();

    f.resize(1000, 700);
    QTRY_COMPARE(f.size(), QSize(1000, 700));
    // Moving must not bring the stored size back. The short wait lets pending events run, so a
    // late reset would be caught by the next comparison.
    f.move(40, 30);
    QTest::qWait(20);
    QCOMPARE(f.size(), QSize(1000, 700));
    f.resize(500, 400);
    f.move(60, 50);
    QTest::qWait(20);
    QCOMPARE(f.size(), QSize(500, 400));
    // Below the stored size the controls stay where they are, and the window shows less of them.
    QCOMPARE(f.Button2->geometry(), button2);
    QCOMPARE(f.clientArea()->pos(), QPoint(0, 0));

    f.showMaximized();
    // Being maximized and having the new size may arrive in separate events, so each is waited for
    // before the size is taken as the one that must hold.
    QTRY_VERIFY(f.isMaximized());
    QTRY_VERIFY(f.size() != QSize(500, 400));
    const QSize maximized = f.size();
    QTest::qWait(20);
    QVERIFY(f.isMaximized());
    QCOMPARE(f.size(), maximized);
    // Maximized, the buttons move down with the bottom edge.
    QCOMPARE(f.Button2->geometry(), button2.translated(0, maximized.height() - stored.height()));
}

void TestWindow::tablesGrowWithTheWindow_data()
{
    QTest::addColumn<QSize>("change"); // to the window's stored size

    // Each direction is tried alone and with the other, and one row grows in width while it
    // shrinks in height, so mixing up the two would show.
    QTest::newRow("larger both ways") << QSize(200, 100);
    QTest::newRow("wider") << QSize(333, 0);
    QTest::newRow("taller") << QSize(0, 150);
    QTest::newRow("wider, lower") << QSize(120, -80);
    QTest::newRow("smaller") << QSize(-100, -50);
}

// Larger than stored, A takes the extra width, B and X move right beside it,
// all three take the extra height and the controls under them move down;
// nothing shrinks below its stored place, and back at the stored size the
// window is drawn exactly as before.
void TestWindow::tablesGrowWithTheWindow()
{
    QFETCH(QSize, change);

    TForm1 &f = *form_;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.frameGeometry().size(), QSize(812, 612));
    const int flash = QApplication::cursorFlashTime();
    QApplication::setCursorFlashTime(0); // a caret that blinks would differ between two pictures
    // The order of this list is the order of the expected rectangles below, which are matched by
    // index.
    const QList<QWidget *> controls = {f.Label1,      f.Edit1,       f.Button1,     f.Button2,         f.BitBtn1,
                                       f.StringGrid1, f.StringGrid2, f.StringGrid3, f.statusLine()};
    QList<QRect> stored;
    for (const QWidget *control : controls)
        stored << control->geometry();
    const QImage before = f.grab().toImage();
    const QSize storedSize = f.size();

    f.resize(storedSize + change);
    QTRY_COMPARE(f.size(), storedSize + change);
    // Shrinking counts as no change: for (120, -80) the tables get 120 more in width and 0 in
    // height.
    const int dx = std::max(0, change.width()), dy = std::max(0, change.height());
    // adjusted moves just the right and bottom edges and so makes a table larger; translated moves
    // a control without changing its size. A grows to the right by dx, and B and X are moved by
    // the same dx and grow downwards.
    const QList<QRect> expected = {stored[0],
                                   stored[1],
                                   stored[2],
                                   stored[3].translated(0, dy),
                                   stored[4].translated(0, dy),
                                   stored[5].adjusted(0, 0, dx, dy),
                                   stored[6].translated(dx, 0).adjusted(0, 0, 0, dy),
                                   stored[7].translated(dx, 0).adjusted(0, 0, 0, dy),
                                   stored[8].translated(0, dy)};
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), expected[i]);

    f.resize(storedSize);
    QTRY_COMPARE(f.size(), storedSize);
    // The places must come back exactly. Adding up differences at each resize could drift, and
    // this would show it.
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(controls[i]->geometry(), stored[i]);
    // Scroll bars come and go as the event loop lays the window out again.
    QTRY_VERIFY(f.grab().toImage() == before);
    // The flash time belongs to the whole application, so it is set back for the tests that
    // follow.
    QApplication::setCursorFlashTime(flash);
}

void TestWindow::tablesScrollTogether_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("by");
    // Three tables by three ways of scrolling make nine rows, named like "A by wheel".
    for (const char *table : {"A", "B", "X"})
        for (const char *by : {"bar", "wheel", "keys"})
            QTest::addRow("%s by %s", table, by) << table << by;
}

void TestWindow::tablesScrollTogether()
{
    QFETCH(QString, table);
    QFETCH(QString, by);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // 31 rows of 34 pixels are 1054, more than three times the height of the tables, so each of
    // them can scroll.
    SetOrder(*form_, "30");
    const QList<TStringGrid *> grids = {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3};
    TStringGrid *scrolled = grids[table == "A" ? 0 : table == "B" ? 1 : 2];
    for (TStringGrid *grid : grids)
        QTRY_VERIFY(grid->verticalScrollBar()->isVisible());

    if (by == "bar") {
        scrolled->verticalScrollBar()->setValue(10);
    } else if (by == "wheel") {
        QWidget *viewport = scrolled->viewport();
        const QPoint at = viewport->rect().center();
        // A wheel notch is 120 units, so -240 turns two notches towards the end of the table.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), {}, {0, -240}, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &wheel);
    } else {
        scrolled->setFocus();
        // Keys scroll by moving the current cell: a page down, then one more row, so the view has
        // to follow the cell.
        QTest::keyClick(scrolled, Qt::Key_PageDown);
        QTest::keyClick(scrolled, Qt::Key_Down);
    }
    const int top = scrolled->topRow();
    // Without this, three tables that all stayed at row 1 would pass the comparison below.
    QVERIFY(top > 1);
    for (TStringGrid *grid : grids)
        QCOMPARE(grid->topRow(), top);

    // And back to the first row from another table.
    TStringGrid *other = grids[(grids.indexOf(scrolled) + 1) % 3];
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Home, Qt::ControlModifier);
    for (TStringGrid *grid : grids)
        QCOMPARE(grid->topRow(), 1);
}

// The default widths are the stored ones; a column dragged or fitted in its
// header changes that column alone, and the three tables still show the
// same equations row by row.
void TestWindow::columnsSizedByTheMouse()
{
    TForm1 &f = *form_;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    SetOrder(f, "20");
    TStringGrid *a = f.StringGrid1;
    TStringGrid *b = f.StringGrid2;
    TStringGrid *x = f.StringGrid3;
    const QList<TStringGrid *> grids = {a, b, x};
    const QList<int> stored = {64, 64, 145};
    for (int i = 0; i < grids.size(); ++i)
        for (int col = 0; col < grids[i]->colCount(); ++col)
            QCOMPARE(grids[i]->colWidth(col), stored[i]);

    // A's line right of column 2, in its header row.
    const QPoint line(3 * 65 - 1, 16);
    QTest::mousePress(a->viewport(), Qt::LeftButton, {}, line);
    QTest::mouseMove(a->viewport(), line + QPoint(60, 0));
    QTest::mouseRelease(a->viewport(), Qt::LeftButton, {}, line + QPoint(60, 0));
    // The drag by 60 pixels adds 60 to 64. The column after it moves to the right but keeps its
    // width.
    QCOMPARE(a->colWidth(2), 124);
    QCOMPARE(a->colWidth(3), 64);

    const QString longest = "-123456789,123456789";
    // The longest text is in row 4 and a short one in row 17, far below the visible part, so
    // fitting has to choose by width and not by which text comes last.
    b->setCell(0, 4, longest);
    b->setCell(0, 17, "7");
    // B has one column of 64 pixels, so the line to double-click is at x = 64.
    QTest::mouseDClick(b->viewport(), Qt::LeftButton, {}, QPoint(64, 16));
    // The fitted width is the text at full font size with 2 pixels on either side, so the text is
    // shown neither smaller nor cut.
    QCOMPARE(b->colWidth(0), 2 * 2 + b->fontMetrics().horizontalAdvance(longest));
    QCOMPARE(b->shownText(0, 4), longest);
    QCOMPARE(x->colWidth(0), 145);

    // The bar counts from 0 and the first data row is 1, so the value 10 puts row 11 at the top.
    x->verticalScrollBar()->setValue(10);
    for (TStringGrid *grid : grids) {
        QCOMPARE(grid->topRow(), 11);
        const int dataCol = grid->fixedCols();
        // Comparing the y of whole rows catches more than equal top rows: a table whose rows
        // started a pixel lower would no longer line up with the others.
        for (int row = 11; row <= 14; ++row)
            QCOMPARE(grid->cellGeometry().cellRect(dataCol, row).y(), x->cellGeometry().cellRect(0, row).y());
    }
    // Column 3 starts after three columns of 65 pixels and the 60 added by the drag, at 255. The
    // double-click in B must not have moved it.
    QCOMPARE(a->cellGeometry().cellRect(3, 11).x(), 3 * 65 + 60);
}

// Numbers in A's header cells, painted only: the texts stay as they are.
void TestWindow::matrixHeadersShowNumbers()
{
    SetOrder(*form_, "12");
    TStringGrid *a = form_->StringGrid1;
    for (int i = 1; i <= 12; ++i) {
        QCOMPARE(a->shownText(0, i), QString::number(i));
        QCOMPARE(a->shownText(i, 0), QString::number(i));
        // The stored text stays empty. A number written into the cell would otherwise be treated
        // as contents, for example when the table is copied or saved.
        QVERIFY(a->cell(0, i).isEmpty());
        QVERIFY(a->cell(i, 0).isEmpty());
        QCOMPARE(a->shownText(i, i), QString());
    }
    QCOMPARE(a->shownText(0, 0), "   A");
    QCOMPARE(form_->StringGrid2->shownText(0, 0), "   B");
    QCOMPARE(form_->StringGrid2->shownText(0, 5), QString());
    QCOMPARE(form_->StringGrid3->shownText(0, 5), QString());

    // Drawn in the header's text colour.
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    const QImage image = a->viewport()->grab().toImage();
    const QColor ink = a->palette().color(QPalette::WindowText);
    // Counts the pixels of a cell that have exactly the ink colour, leaving out the grid line at
    // its right and bottom. Softened edges of the digits do not count, so the check asks for more
    // than 10 and not for an exact number.
    const auto inked = [&](int col, int row) {
        int count = 0;
        const int w = a->defaultColWidth() + 1, h = a->defaultRowHeight() + 1;
        for (int y = row * h; y < row * h + h - 1; ++y)
            for (int x = col * w; x < col * w + w - 1; ++x)
                count += image.pixelColor(x, y) == ink;
        return count;
    };
    QVERIFY(inked(0, 3) > 10);
    QVERIFY(inked(3, 0) > 10);
    // An empty cell of the matrix is the control: it shows that the colour counted comes from the
    // numbers and not from the background.
    QCOMPARE(inked(3, 3), 0);

    // Without a fixed row or column there is nowhere to number.
    form_->applyOrder(0, std::nullopt);
    SetOrder(*form_, "3");
    QCOMPARE(a->shownText(0, 2), QString());
}

void TestWindow::solvesTypedSystem()
{
    TypeSystem(*form_, {{"2", "1"}, {"1", "3"}}, {"3", "5"});
    form_->Button2->click();
    QVERIFY(reports_.texts.isEmpty());
    QCOMPARE(Solution(*form_), QStringList({"0.8000", "1.4000"}));
    // Compared bit for bit, not within a tolerance. The expression repeats the steps of the back
    // substitution in long double, so even another order of operations in the solve could fail
    // this line.
    QCOMPARE(VectorX[1], (3.0L - (0.0L + 1.0L * VectorX[2])) / 2.0L);
}

void TestWindow::emptyCellFailsBeforeSolving()
{
    form_->Button2->click();
    // Empty tables are refused at the first cell with a message that quotes the empty text, and X
    // stays empty.
    QCOMPARE(reports_.texts, QStringList("'' is not a valid floating point value."));
    QCOMPARE(reports_.caption, "Mereldant");
    QCOMPARE(Solution(*form_), QStringList({"", ""}));

    // The first bad cell in reading order is the one named, with its spaces.
    TypeSystem(*form_, {{"1", " x "}, {"", "2"}}, {"1", "1"});
    form_->Button2->click();
    QCOMPARE(reports_.texts.last(), "' x ' is not a valid floating point value.");
}

void TestWindow::failedSolveKeepsSolution_data()
{
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QString>("message");
    // The second row of the matrix is twice the first, so elimination leaves a zero coefficient
    // for x2. With (3, 6) its right-hand side is zero as well, giving 0/0; with (3, 7) it is not,
    // giving x/0.
    QTest::newRow("0/0") << QStringList{"3", "6"} << "Invalid floating point operation.";
    QTest::newRow("x/0") << QStringList{"3", "7"} << "Floating point division by zero.";
}

void TestWindow::failedSolveKeepsSolution()
{
    QFETCH(QStringList, b);
    QFETCH(QString, message);
    // A system that can be solved comes first, so there is a solution for the failing one to leave
    // in place.
    TypeSystem(*form_, {{"2", "1"}, {"1", "3"}}, {"3", "5"});
    form_->Button2->click();
    TypeSystem(*form_, {{"1", "2"}, {"2", "4"}}, b);
    form_->Button2->click();
    QCOMPARE(reports_.texts, QStringList(message));
    QCOMPARE(Solution(*form_), QStringList({"0.8000", "1.4000"}));
}

void TestWindow::badOrderTextChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("fraction") << "2.5";
    // A trailing blank is refused, although a leading one is accepted, as orderChangesKeepTexts
    // shows with " $3".
    QTest::newRow("trailing space") << "3 ";
}

void TestWindow::badOrderTextChangesNothing()
{
    QFETCH(QString, text);
    SetOrder(*form_, text);
    QCOMPARE(reports_.texts, QStringList("'" + text + "' is not a valid integer value."));
    // The text is checked before anything is changed, so neither the order nor the size of a table
    // may differ afterwards.
    QCOMPARE(Order, 2);
    QCOMPARE(form_->StringGrid1->colCount(), 3);
    QCOMPARE(form_->StringGrid3->rowCount(), 3);
}

void TestWindow::orderChangesKeepTexts()
{
    SetOrder(*form_, "3");
    QCOMPARE(form_->StringGrid1->colCount(), 4);
    QCOMPARE(form_->StringGrid2->rowCount(), 4);
    TypeSystem(*form_, {{"1", "0", "0"}, {"0", "2", "0"}, {"0", "0", "4"}}, {"1", "1", "1"});
    form_->Button2->click();
    QCOMPARE(Solution(*form_), QStringList({"1.0000", "0.5000", "0.2500"}));

    // Shrinking hides row and column 3 without erasing them. Their texts come back when the order
    // is raised again, the solution included.
    SetOrder(*form_, "2");
    QCOMPARE(form_->StringGrid1->colCount(), 3);
    QCOMPARE(Solution(*form_), QStringList({"1.0000", "0.5000"}));
    // A leading blank and the "$" of a hexadecimal number are both accepted in the box, and this
    // means 3.
    SetOrder(*form_, " $3");
    QCOMPARE(Order, 3);
    QCOMPARE(form_->StringGrid1->cell(3, 3), "4");
    QCOMPARE(Solution(*form_), QStringList({"1.0000", "0.5000", "0.2500"}));
    QCOMPARE(form_->StringGrid1->cell(0, 0), "   A");
    QVERIFY(reports_.texts.isEmpty());
}

// Refused, an order of 0 takes nothing away: the header row and column stay
// for every order after it.
void TestWindow::orderZeroKeepsFixedCells()
{
    SetOrder(*form_, "0");
    QCOMPARE(reports_.texts, QStringList("Порядок СЛАУ должен быть от 1 до 30."));
    SetOrder(*form_, "3");
    for (TStringGrid *grid : {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3}) {
        QCOMPARE(grid->rowCount(), 4);
        QCOMPARE(grid->fixedRows(), 1);
        QCOMPARE(grid->fixedCols(), grid == form_->StringGrid1 ? 1 : 0);
    }
    // (0, 0) is a header cell and cannot become the current one, so the position is moved to the
    // first data cell. With the fixed row or column lost, it would stay at 0.
    form_->StringGrid1->setCurrentCell(0, 0);
    QCOMPARE(form_->StringGrid1->col(), 1);
    QCOMPARE(form_->StringGrid1->row(), 1);
    QCOMPARE(form_->StringGrid1->cell(0, 0), "   A");
}

void TestWindow::orderTwelveScrolls()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QVERIFY(!form_->StringGrid1->verticalScrollBar()->isVisible());
    SetOrder(*form_, "12");
    // 13 rows of 34 pixels are 442, more than the 325 or so that the tables are high. A is also
    // too wide, at 13·65 = 845 pixels, while X still has its one column.
    for (TStringGrid *grid : {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3})
        QTRY_VERIFY(grid->verticalScrollBar()->isVisible());
    QTRY_VERIFY(form_->StringGrid1->horizontalScrollBar()->isVisible());
    QVERIFY(!form_->StringGrid3->horizontalScrollBar()->isVisible());

    TStringGrid *grid = form_->StringGrid1;
    grid->setFocus();
    // Ctrl+End goes to the last cell, which can be seen only if the table scrolls both ways.
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid->col(), 12);
    QCOMPARE(grid->row(), 12);
    QVERIFY(grid->topRow() > 1);
    QVERIFY(grid->leftCol() > 1);
    // The header row and column stay in place: the top-left pixel is still the button face.
    const QImage image = grid->viewport()->grab().toImage();
    QCOMPARE(image.pixelColor(5, 5), grid->palette().color(QPalette::Button));
}

void TestWindow::orderThirtySolves()
{
    SetOrder(*form_, "30");
    QCOMPARE(form_->StringGrid1->colCount(), 31);
    QCOMPARE(form_->StringGrid1->rowCount(), 31);
    QList<QStringList> a;
    QStringList b;
    // Row i reads i·x(i) + x(i+1) = i + 1, and the last one 30·x(30) = 30, so each unknown is 1.
    // The first depends on all those after it, which makes it a good one to check.
    for (int i = 1; i <= 30; ++i) {
        QStringList row;
        for (int j = 1; j <= 30; ++j)
            row << (i == j ? QString::number(i) : j == i + 1 ? "1" : "0");
        a << row;
        b << QString::number(i + (i < 30 ? 1 : 0));
    }
    TypeSystem(*form_, a, b);
    form_->Button2->click();
    QVERIFY(reports_.texts.isEmpty());
    const QStringList x = Solution(*form_);
    QCOMPARE(x.size(), 30);
    QCOMPARE(x.last(), "1.0000");
    QCOMPARE(x.first(), "1.0000");
}

void TestWindow::ordersOutsideCapacityAreRefused_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("31") << "31";
    // 1F is 31. The refusal goes by the number that the text stands for, not by how it is written.
    QTest::newRow("31 in hexadecimal") << " $1F";
    QTest::newRow("negative") << "-1";
    QTest::newRow("zero") << "0";
    QTest::newRow("smallest") << "-2147483648";
    // One more than this is still a valid int, while one more than 2147483647 is not. Both are
    // refused before a table size is computed from them.
    QTest::newRow("largest but one") << "2147483646";
    QTest::newRow("largest") << "2147483647";
}

// Refused by «Изменить порядок» itself, as a text that is no integer is:
// the box, and nothing else changed.
void TestWindow::ordersOutsideCapacityAreRefused()
{
    QFETCH(QString, order);
    // A solved system gives the tables, the solution and the status line something to lose, so
    // that "nothing changed" can be checked.
    TypeSystem(*form_, {{"1", "2"}, {"3", "4"}}, {"1", "1"});
    form_->Button2->click();
    const QStringList solved = Solution(*form_);
    const QString line = form_->statusLine()->text();
    const int steps = form_->exchange()->undoStack().count();
    QVERIFY(!line.isEmpty());

    SetOrder(*form_, order);
    QCOMPARE(reports_.texts, QStringList("Порядок СЛАУ должен быть от 1 до 30."));
    QCOMPARE(Order, 2);
    QCOMPARE(form_->Edit1->text(), order); // as typed, as after any refused text
    for (TStringGrid *grid : {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3}) {
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->fixedRows(), 1);
    }
    QCOMPARE(form_->StringGrid1->colCount(), 3);
    // A refused order must not leave a step to undo, or the user would undo a change that never
    // took place.
    QCOMPARE(form_->exchange()->undoStack().count(), steps);
    QCOMPARE(form_->statusLine()->text(), line);
    QCOMPARE(Solution(*form_), solved);

    // The solve keeps its own refusal for an order set some other way,
    // before any cell is read.
    form_->applyOrder(order.trimmed() == "$1F" ? 31 : order.toInt(), std::nullopt);
    // A marker value: had the solve read the tables before refusing, the 1 from the cell would
    // have replaced it.
    MatrixA[1][1] = 12345;
    form_->Button2->click();
    QCOMPARE(reports_.texts.last(), "Порядок СЛАУ должен быть от 1 до 30.");
    QCOMPARE(MatrixA[1][1], 12345.0L);
}

// The keeper of the order still sizes the tables for any order, in 32-bit
// arithmetic that wraps round, though no handler gives it one beyond 30.
void TestWindow::largestOrderSizesTables()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    // 2147483646 + 1 is exactly INT_MAX rows and columns, the largest count that an int can hold.
    form_->applyOrder(2147483646, std::nullopt);
    QCOMPARE(form_->StringGrid1->colCount(), INT_MAX);
    QCOMPARE(form_->StringGrid1->rowCount(), INT_MAX);
    QCOMPARE(form_->StringGrid3->rowCount(), INT_MAX);
    QCOMPARE(form_->StringGrid1->cell(0, 0), "   A");
    // Painting must go through the visible cells alone. A loop over the whole table would not come
    // to an end, and an overflow in the positions could show up here as well.
    form_->repaint();

    // One more wraps round to a count of 0 or less: a single cell.
    form_->applyOrder(2147483647, std::nullopt);
    QCOMPARE(Order, INT_MAX);
    QCOMPARE(form_->StringGrid1->colCount(), 1);
    QCOMPARE(form_->StringGrid1->rowCount(), 1);
    QCOMPARE(form_->StringGrid2->rowCount(), 1);
    // The single row that is left cannot be a fixed one, so the header is given up. No message
    // appears, since this way of setting the order does not check it.
    QCOMPARE(form_->StringGrid1->fixedRows(), 0);
    QVERIFY(reports_.texts.isEmpty());
}

void TestWindow::editingThroughTheWindow()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    TStringGrid *grid = form_->StringGrid1;
    grid->setCell(1, 1, "12");
    grid->setFocus();
    // Typing opens the editor and replaces the "12". The cell holds "5" while the editor is still
    // open, so Escape closes it without bringing the old text back.
    QTest::keyClick(grid, Qt::Key_5);
    QCOMPARE(grid->cell(1, 1), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(grid->cell(1, 1), "5");

    // An open editor's text is what a solve reads.
    TypeSystem(*form_, {{"5", "1"}, {"1", "3"}}, {"3", "5"});
    grid->setCurrentCell(1, 1);
    // The "2" replaces the "5" in an editor that stays open. 0.8 and 1.4 belong to a coefficient
    // of 2, so the solve must have read the new text.
    QTest::keyClick(grid, Qt::Key_2);
    QVERIFY(grid->isEditorOpen());
    form_->Button2->click();
    QCOMPARE(Solution(*form_), QStringList({"0.8000", "1.4000"}));

    // X does not accept typing, so the key leaves the result as it was.
    QTest::keyClick(form_->StringGrid3, Qt::Key_7);
    QCOMPARE(form_->StringGrid3->cell(0, 1), "0.8000");
}

void TestWindow::closeGlyphHasTwoStates()
{
    // One picture holds both states side by side, each 18 by 18: the enabled one on the left and
    // the greyed one on the right.
    const QImage glyph = TBitBtn::CloseGlyph().toImage();
    QCOMPARE(glyph.size(), QSize(36, 18));
    QCOMPARE(glyph.pixelColor(0, 17).alpha(), 0);
    int green = 0, colouredWhenGreyed = 0, drawn = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            const QColor enabled = glyph.pixelColor(x, y), greyed = glyph.pixelColor(18 + x, y);
            drawn += enabled.alpha() == 255;
            green += enabled.alpha() == 255 && enabled.green() > 100 && enabled.red() < 50;
            // A grey pixel has equal red, green and blue. Any visible pixel on the right half
            // where they differ counts as coloured.
            colouredWhenGreyed += greyed.alpha() && (greyed.red() != greyed.green() || greyed.green() != greyed.blue());
        }
    }
    QVERIFY(drawn > 100);
    QVERIFY(green > 10);
    QCOMPARE(colouredWhenGreyed, 0);
    QVERIFY(!form_->BitBtn1->icon().isNull());
    // The icon drawn as disabled must not be the coloured half, or a disabled button would look
    // like one that can be pressed.
    QVERIFY(form_->BitBtn1->icon().pixmap(18, 18, QIcon::Disabled).toImage() != glyph.copy(0, 0, 18, 18));
}

void TestWindow::firstActivationFocusesEdit()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_COMPARE(QApplication::focusWidget(), form_->Edit1);
    // The whole text is selected, so typing a new order replaces the old one at once.
    QCOMPARE(form_->Edit1->selectedText(), "2");
}

void TestWindow::tabOrderWraps()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_COMPARE(QApplication::focusWidget(), form_->Edit1);
    // The stored layout's order, then «Ход решения», which came after it.
    const QList<QWidget *> order = {form_->Button1,     form_->Button2,     form_->BitBtn1, form_->StringGrid1,
                                    form_->StringGrid2, form_->StringGrid3, form_->Button3, form_->Edit1};
    // Starting from Edit1, eight steps lead back to it. Tab has to leave a table for the next
    // control and must not walk through its cells.
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    // Coming back by Tab selects the text again, as on the first activation.
    QCOMPARE(form_->Edit1->selectedText(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form_->Button3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form_->StringGrid3);
    // Passing through X by Tab has left its current cell at the first one.
    QCOMPARE(form_->StringGrid3->col(), 0);
    QCOMPARE(form_->StringGrid3->row(), 1);
}

void TestWindow::stepsButtonAtDensity_data()
{
    QTest::addColumn<int>("density");
    QTest::addColumn<QRect>("bounds");
    // (584, 16, 209, 81) at 96 pixels per inch, each edge scaled by the
    // measured height of "0" over 29 and rounded on its own.
    QTest::newRow("96") << 96 << QRect(564, 15, 202, 79);
    QTest::newRow("108") << 108 << QRect(624, 17, 224, 87);
    QTest::newRow("120") << 120 << QRect(705, 19, 252, 98);
    QTest::newRow("144") << 144 << QRect(826, 23, 295, 114);
    QTest::newRow("168") << 168 << QRect(987, 27, 353, 137);
    QTest::newRow("192") << 192 << QRect(1128, 31, 403, 156);
}

// Right of «Изменить порядок», above X, inside the client area; its caption
// fits at every density, and the window keeps its stored size.
void TestWindow::stepsButtonAtDensity()
{
    QFETCH(int, density);
    QFETCH(QRect, bounds);
    TForm1 f(density);
    QCOMPARE(f.Button3->geometry(), bounds);
    QVERIFY(bounds.left() > f.Button1->geometry().right());
    QVERIFY(bounds.bottom() < f.StringGrid3->geometry().top());
    // 8 pixels are set aside for the button's edges, so the caption does not touch them.
    QVERIFY(f.Button3->fontMetrics().horizontalAdvance(f.Button3->text()) + 8 <= bounds.width());
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.clientArea()->width() <= f.findChild<QScrollArea *>()->viewport()->width());
    QCOMPARE(f.frameGeometry().size(), Scaling::ToDensity(QSize(812, 612), density));
}

// Every key of an action belongs to that action alone, none is a standard
// key that the edit boxes take for themselves, and the keys kept for coming
// commands stay free.
void TestWindow::noTwoActionsShareAKey()
{
    QMap<QKeySequence, QString> owners;
    for (QAction *action : form_->findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            // Actions with the same text count as one owner, so the same command may appear twice.
            // One without a text is named by its address, which keeps two such actions from
            // passing as one.
            const QString owner = action->text().isEmpty() ? QString::number(quintptr(action)) : action->text();
            QVERIFY2(!owners.contains(key) || owners.value(key) == owner,
                     qPrintable(key.toString() + ": " + owners.value(key) + " and " + owner));
            owners.insert(key, owner);
        }
    }
    const QKeySequence steps(Qt::CTRL | Qt::Key_H);
    QCOMPARE(owners.value(steps), "Ход решения");
    // The whole list is compared, so a second key added to this command would fail here as well.
    QCOMPARE(form_->stepsAction()->shortcuts(), QList<QKeySequence>{steps});
    // The keys an edit box or a cell editor acts on by itself (Ctrl+H is
    // Replace by convention, a command the program does not have).
    for (QKeySequence::StandardKey standard :
         {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
          QKeySequence::SelectAll, QKeySequence::Delete, QKeySequence::Backspace, QKeySequence::DeleteStartOfWord,
          QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine, QKeySequence::DeleteCompleteLine,
          QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine, QKeySequence::MoveToPreviousWord,
          QKeySequence::MoveToNextWord, QKeySequence::SelectStartOfLine, QKeySequence::SelectEndOfLine,
          QKeySequence::SelectPreviousWord, QKeySequence::SelectNextWord, QKeySequence::Deselect,
          QKeySequence::InsertLineSeparator, QKeySequence::InsertParagraphSeparator})
        QVERIFY2(!QKeySequence::keyBindings(standard).contains(steps), qPrintable(QString::number(standard)));
    // The solve's and the cut's keys are theirs, not the new command's.
    for (const QKeySequence &solveKey : {QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return),
                                         QKeySequence(Qt::CTRL | Qt::Key_Enter)})
        QCOMPARE(owners.value(solveKey), "Решить СЛАУ");
    for (const QKeySequence &cutKey : {QKeySequence(Qt::CTRL | Qt::Key_X), QKeySequence(Qt::SHIFT | Qt::Key_Delete)})
        QCOMPARE(owners.value(cutKey), "Вырезать");
    // The keys of the window's own commands are all there.
    for (const QKeySequence &key : {QKeySequence(QKeySequence::Undo), QKeySequence(Qt::CTRL | Qt::Key_Y),
                                    QKeySequence(QKeySequence::Open), QKeySequence(QKeySequence::Save),
                                    QKeySequence(QKeySequence::Copy), QKeySequence(QKeySequence::Paste),
                                    QKeySequence(Qt::Key_Delete), QKeySequence(QKeySequence::SelectAll)})
        QVERIFY2(owners.contains(key), qPrintable(key.toString()));
}

void TestWindow::enterClicksFocusedButtonOnly()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    TypeSystem(*form_, {{"2", "1"}, {"1", "3"}}, {"3", "5"});
    // The box holds an order that has not been applied. Return in it must neither apply the 3 nor
    // solve, since no button of the window is a default one.
    form_->Edit1->setText("3");
    form_->Edit1->setFocus();
    QTest::keyClick(form_->Edit1, Qt::Key_Return);
    QCOMPARE(Order, 2);
    QCOMPARE(Solution(*form_), QStringList({"", ""}));

    form_->Button2->setFocus();
    QTest::keyClick(form_->Button2, Qt::Key_Return);
    QCOMPARE(Solution(*form_), QStringList({"0.8000", "1.4000"}));
    form_->Button1->setFocus();
    // Space presses the focused button, which now applies the 3 still in the box.
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    QCOMPARE(Order, 3);
    // Escape must not close the window, as it would close a dialog.
    QTest::keyClick(form_->Button1, Qt::Key_Escape);
    QVERIFY(form_->isVisible());
}

void TestWindow::closeAccelerator_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");

    QTest::newRow("C on a button") << "Button1" << int(Qt::NoModifier) << true;
    QTest::newRow("c on the close button") << "BitBtn1" << int(Qt::NoModifier) << true;
    QTest::newRow("C on the solution table") << "StringGrid3" << int(Qt::NoModifier) << true;
    // Where text can be typed, C alone is a letter and must not close the window. With Alt it
    // closes the window from there too.
    QTest::newRow("C in the edit box is a letter") << "Edit1" << int(Qt::NoModifier) << false;
    QTest::newRow("C in the matrix is a letter") << "StringGrid1" << int(Qt::NoModifier) << false;
    QTest::newRow("Alt+C in the edit box") << "Edit1" << int(Qt::AltModifier) << true;
    QTest::newRow("Alt+C in the matrix") << "StringGrid2" << int(Qt::AltModifier) << true;
}

void TestWindow::closeAccelerator()
{
    QFETCH(QString, focus);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);

    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    // A control is first looked up by its object name. The map covers the case that it has none,
    // so the test does not depend on names being set.
    QWidget *target = form_->findChild<QWidget *>(focus);
    if (!target) {
        const QMap<QString, QWidget *> controls{{"Button1", form_->Button1}, {"BitBtn1", form_->BitBtn1},
                                                {"StringGrid1", form_->StringGrid1},
                                                {"StringGrid2", form_->StringGrid2},
                                                {"StringGrid3", form_->StringGrid3}, {"Edit1", form_->Edit1}};
        target = controls.value(focus);
    }
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // Through the window, as the window system delivers keys, so shortcuts apply.
    QTest::keyClick(form_->windowHandle(), Qt::Key_C, Qt::KeyboardModifiers(modifiers));
    if (closes)
        QTRY_VERIFY(!form_->isVisible()); // a shortcut clicks with a short animation
    else
        QVERIFY(form_->isVisible());
    // Not closing is half of the rule: the letter must also have arrived in the control that has
    // the focus.
    if (!closes && focus == "Edit1")
        QVERIFY(form_->Edit1->text().endsWith('c'));
    if (!closes && focus == "StringGrid1")
        QCOMPARE(form_->StringGrid1->cell(1, 1), "c");
}

void TestWindow::solveKeys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("solves");

    const struct {
        const char *name;
        int key, modifiers;
    } solveKeys[] = {
        {"F9", Qt::Key_F9, Qt::NoModifier},
        {"Ctrl+Return", Qt::Key_Return, Qt::ControlModifier},
        {"Ctrl+Enter on the keypad", Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
    };
    // Seven places by three keys make 21 rows. "A's editor" differs from "A" in that a cell editor
    // has the focus and sees the key first.
    for (const char *focus : {"Edit1", "Button1", "BitBtn1", "A", "A's editor", "B", "X"})
        for (const auto &k : solveKeys)
            QTest::addRow("%s in %s", k.name, focus) << focus << k.key << k.modifiers << true;
    // Enter alone keeps its meaning wherever it is.
    QTest::newRow("Return in Edit1") << "Edit1" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("Return in A") << "A" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("Return in A's editor") << "A's editor" << int(Qt::Key_Return) << int(Qt::NoModifier) << false;
    QTest::newRow("keypad Enter in B") << "B" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
}

// Through the window, as the window system delivers keys.
void TestWindow::solveKeys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, solves);

    QVERIFY(ShowActive(*form_));
    // With 9 in the first cell the results are 4/26 = 0.1538 and 42/26 = 1.6154; with 2 in its
    // place they are 0.8 and 1.4. The result therefore tells which text was solved.
    TypeSystem(*form_, {{"9", "1"}, {"1", "3"}}, {"3", "5"});
    TStringGrid *a = form_->StringGrid1;
    const QMap<QString, QWidget *> places{{"Edit1", form_->Edit1}, {"Button1", form_->Button1},
                                          {"BitBtn1", form_->BitBtn1}, {"A", a}, {"A's editor", a},
                                          {"B", form_->StringGrid2}, {"X", form_->StringGrid3}};
    places[focus]->setFocus();
    if (focus == "A's editor") {
        a->setCurrentCell(1, 1);
        QTest::keyClick(a, Qt::Key_2); // the editor opens on "2" in place of "9"
        QVERIFY(a->isEditorOpen());
    }
    QTest::keyClick(form_->windowHandle(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Checked before the results, so a solve that failed shows its message and not just an empty
    // solution.
    QVERIFY2(reports_.texts.isEmpty(), qPrintable(reports_.texts.join('\n')));
    if (!solves) {
        QCOMPARE(Solution(*form_), QStringList({"", ""}));
        return;
    }
    // What the open editor shows is what is solved.
    QCOMPARE(Solution(*form_), focus == "A's editor" ? QStringList({"0.8000", "1.4000"})
                                                     : QStringList({"0.1538", "1.6154"}));
    QCOMPARE(Order, 2);
}

// No key of the window's actions, shortcuts and accelerators does two things.
void TestWindow::windowKeysAreDistinct()
{
    QMultiMap<QString, QString> owners;
    // An action can be a child of the window and also be attached to one or more widgets. The set
    // counts it once, so it is not reported as sharing a key with itself.
    QSet<QAction *> actions;
    for (QAction *action : form_->findChildren<QAction *>())
        actions.insert(action);
    // Finds actions that are attached to a widget but owned by some other object, which the search
    // for children misses.
    for (QWidget *widget : form_->findChildren<QWidget *>())
        for (QAction *action : widget->actions())
            actions.insert(action);
    // Unlike noTwoActionsShareAKey, this counts two actions with the same text as two owners, and
    // it adds shortcuts and button letters to the comparison.
    for (QAction *action : std::as_const(actions))
        for (const QKeySequence &key : action->shortcuts())
            owners.insert(key.toString(), action->text().isEmpty() ? action->objectName() : action->text());
    for (QShortcut *shortcut : form_->findChildren<QShortcut *>())
        for (const QKeySequence &key : shortcut->keys())
            owners.insert(key.toString(), shortcut->objectName());
    // The letter after "&" in a caption is a key as well: "&Close" gives Alt+C. Captions without
    // one give an empty sequence and are skipped.
    for (QAbstractButton *button : form_->findChildren<QAbstractButton *>())
        if (const QKeySequence key = QKeySequence::mnemonic(button->text()); !key.isEmpty())
            owners.insert(key.toString(), button->text());

    // These three come from the actions and from a button letter. They make sure that the search
    // found something, as an empty map would pass the loop below.
    QVERIFY(owners.contains("F9"));
    QVERIFY(owners.contains("Ctrl+Return"));
    QVERIFY(owners.contains("Alt+C"));
    for (const QString &key : owners.uniqueKeys())
        QVERIFY2(owners.count(key) == 1, qPrintable(key + ": " + QStringList(owners.values(key)).join(", ")));
}

int main(int argc, char *argv[])
{
    return RunWindowSuite<TestWindow>(argc, argv);
}

#include "test_window.moc"
