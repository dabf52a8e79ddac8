#include "Application.h"
#include "Button.h"
#include "Scaling.h"
#include "StringGrid.h"
#include "Unit1.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <climits>
#include <limits>
#include <memory>

namespace {

// Reports land here instead of in a box.
struct Reports {
    QStringList texts;
    QString caption;
};

} // namespace

class TestWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startState();
    void fontAndMeasuredHeight();
    void layoutAtDesignedDensity();
    void scalingRule_data();
    void scalingRule();
    void layoutAtHigherDensity();

    void solvesTypedSystem();
    void emptyCellFailsBeforeSolving();
    void failedSolveKeepsSolution_data();
    void failedSolveKeepsSolution();
    void badOrderTextChangesNothing_data();
    void badOrderTextChangesNothing();
    void orderChangesKeepTexts();
    void orderZeroLosesFixedCells();
    void orderTwelveScrolls();
    void orderThirtySolves();
    void ordersOutsideCapacityAreRefused_data();
    void ordersOutsideCapacityAreRefused();
    void largestOrderSizesTables();

    void editingThroughTheWindow();
    void closeGlyphHasTwoStates();
    void firstActivationFocusesEdit();
    void tabOrderWraps();
    void enterClicksFocusedButtonOnly();
    void closeAccelerator_data();
    void closeAccelerator();

private:
    void setOrder(const QString &text);
    void typeSystem(const QList<QStringList> &a, const QStringList &b);
    QStringList solution() const;

    std::unique_ptr<TApplication> application_;
    std::unique_ptr<TForm1> form_;
    Reports reports_;
};

void TestWindow::initTestCase()
{
    application_ = std::make_unique<TApplication>(QStringLiteral("/usr/bin/Mereldant"));
    application_->reporter = [this](const QString &caption, const QString &text) {
        reports_.caption = caption;
        reports_.texts << text;
    };
}

void TestWindow::init()
{
    reports_ = {};
    form_ = std::make_unique<TForm1>(96);
    Form1 = form_.get();
}

void TestWindow::cleanup()
{
    Form1 = nullptr;
    form_.reset();
}

void TestWindow::setOrder(const QString &text)
{
    form_->Edit1->setText(text);
    form_->Button1->click();
}

void TestWindow::typeSystem(const QList<QStringList> &a, const QStringList &b)
{
    for (int i = 0; i < a.size(); ++i) {
        for (int j = 0; j < a[i].size(); ++j)
            form_->StringGrid1->setCell(j + 1, i + 1, a[i][j]);
        form_->StringGrid2->setCell(0, i + 1, b[i]);
    }
}

QStringList TestWindow::solution() const
{
    QStringList texts;
    for (int i = 1; i < form_->StringGrid3->rowCount(); ++i)
        texts << form_->StringGrid3->cell(0, i);
    return texts;
}

void TestWindow::startState()
{
    TForm1 &f = *form_;
    QCOMPARE(Order, 2);
    QCOMPARE(f.windowTitle(),
             "Мерельдант      Решение систем линейных алгебраических уравнений    A*X=B    методом Гаусса");
    QCOMPARE(f.windowTitle().size(), 91);
    QCOMPARE(f.Edit1->text(), "2");
    QCOMPARE(f.Label1->text(), "Порядок СЛАУ");
    QCOMPARE(f.Button1->text(), "Изменить порядок");
    QCOMPARE(f.Button2->text(), "Решить СЛАУ");
    QCOMPARE(f.BitBtn1->text(), "&Close");
    QVERIFY(!f.Button1->isDefault() && !f.Button2->isDefault() && !f.BitBtn1->isDefault());
    QCOMPARE(f.Edit1->maxLength(), std::numeric_limits<int>::max());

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
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                if (c || r)
                    QVERIFY(g.grid->cell(c, r).isEmpty());
    }
}

void TestWindow::fontAndMeasuredHeight()
{
    const QFontInfo info(form_->font());
    QCOMPARE(info.family(), "DejaVu Sans");
    QVERIFY(info.bold());
    QCOMPARE(info.pixelSize(), 24);
    QCOMPARE(form_->textHeight(), 28);
    for (QWidget *control : std::initializer_list<QWidget *>{form_->Edit1, form_->StringGrid1, form_->BitBtn1})
        QCOMPARE(QFontInfo(control->font()).family(), "DejaVu Sans");
}

void TestWindow::layoutAtDesignedDensity()
{
    // "0" measures 28 where the layout was made for 29: every edge scales by 28/29.
    TForm1 &f = *form_;
    QCOMPARE(f.Button1->geometry(), QRect(209, 15, 340, 79));
    QCOMPARE(f.Button2->geometry(), QRect(116, 463, 209, 40));
    QCOMPARE(f.BitBtn1->geometry(), QRect(363, 463, 225, 40));
    QCOMPARE(f.StringGrid1->geometry(), QRect(8, 116, 426, 325));
    QCOMPARE(f.StringGrid2->geometry(), QRect(456, 116, 86, 326));
    QCOMPARE(f.StringGrid3->geometry(), QRect(556, 116, 156, 332));
    QCOMPARE(f.Edit1->geometry(), QRect(15, 46, 86, 36)); // height: font's 28 + 8
    QCOMPARE(f.Label1->pos(), QPoint(15, 15));
    QVERIFY(f.Label1->width() >= f.Label1->fontMetrics().horizontalAdvance(f.Label1->text()));
    QCOMPARE(f.frameGeometry().size(), QSize(812, 612));
}

void TestWindow::scalingRule_data()
{
    QTest::addColumn<QRect>("designed");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<QRect>("scaled");

    QTest::newRow("unscaled at 29") << QRect(576, 120, 161, 344) << 29 << QRect(576, 120, 161, 344);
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

void TestWindow::layoutAtHigherDensity()
{
    QCOMPARE(Scaling::FontPixelHeight(24, 120), 30);
    QCOMPARE(Scaling::FontPixelHeight(24, 144), 36);
    QCOMPARE(Scaling::FontPixelHeight(24, 96), 24);

    TForm1 f(120);
    QCOMPARE(f.font().pixelSize(), 30);
    const int h = f.textHeight();
    QCOMPARE(h, QFontMetrics(f.font()).height());
    QCOMPARE(f.StringGrid3->geometry(), Scaling::ScaleBounds(QRect(576, 120, 161, 344), h, 29));
    QCOMPARE(f.Edit1->height(), h + 8);
    QCOMPARE(f.StringGrid1->defaultRowHeight(), 33);
    QCOMPARE(f.StringGrid3->defaultColWidth(), 145);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.frameGeometry().size(), QSize(812, 612));
    // The controls now reach past the client area, which scrolls to them.
    QWidget *client = f.clientArea();
    QVERIFY(client->height() > f.height() || client->width() > f.width());
    QScrollBar *vertical = f.findChild<QScrollArea *>()->verticalScrollBar();
    QVERIFY(vertical->isVisible());
}

void TestWindow::solvesTypedSystem()
{
    typeSystem({{"2", "1"}, {"1", "3"}}, {"3", "5"});
    form_->Button2->click();
    QVERIFY(reports_.texts.isEmpty());
    QCOMPARE(solution(), QStringList({"0.8000", "1.4000"}));
    QCOMPARE(VectorX[1], (3.0L - (0.0L + 1.0L * VectorX[2])) / 2.0L);
}

void TestWindow::emptyCellFailsBeforeSolving()
{
    form_->Button2->click();
    QCOMPARE(reports_.texts, QStringList("'' is not a valid floating point value."));
    QCOMPARE(reports_.caption, "Mereldant");
    QCOMPARE(solution(), QStringList({"", ""}));

    // The first bad cell in reading order is the one named, with its spaces.
    typeSystem({{"1", " x "}, {"", "2"}}, {"1", "1"});
    form_->Button2->click();
    QCOMPARE(reports_.texts.last(), "' x ' is not a valid floating point value.");
}

void TestWindow::failedSolveKeepsSolution_data()
{
    QTest::addColumn<QStringList>("b");
    QTest::addColumn<QString>("message");
    QTest::newRow("0/0") << QStringList{"3", "6"} << "Invalid floating point operation.";
    QTest::newRow("x/0") << QStringList{"3", "7"} << "Floating point division by zero.";
}

void TestWindow::failedSolveKeepsSolution()
{
    QFETCH(QStringList, b);
    QFETCH(QString, message);
    typeSystem({{"2", "1"}, {"1", "3"}}, {"3", "5"});
    form_->Button2->click();
    typeSystem({{"1", "2"}, {"2", "4"}}, b);
    form_->Button2->click();
    QCOMPARE(reports_.texts, QStringList(message));
    QCOMPARE(solution(), QStringList({"0.8000", "1.4000"}));
}

void TestWindow::badOrderTextChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("fraction") << "2.5";
    QTest::newRow("trailing space") << "3 ";
}

void TestWindow::badOrderTextChangesNothing()
{
    QFETCH(QString, text);
    setOrder(text);
    QCOMPARE(reports_.texts, QStringList("'" + text + "' is not a valid integer value."));
    QCOMPARE(Order, 2);
    QCOMPARE(form_->StringGrid1->colCount(), 3);
    QCOMPARE(form_->StringGrid3->rowCount(), 3);
}

void TestWindow::orderChangesKeepTexts()
{
    setOrder("3");
    QCOMPARE(form_->StringGrid1->colCount(), 4);
    QCOMPARE(form_->StringGrid2->rowCount(), 4);
    typeSystem({{"1", "0", "0"}, {"0", "2", "0"}, {"0", "0", "4"}}, {"1", "1", "1"});
    form_->Button2->click();
    QCOMPARE(solution(), QStringList({"1.0000", "0.5000", "0.2500"}));

    setOrder("2");
    QCOMPARE(form_->StringGrid1->colCount(), 3);
    QCOMPARE(solution(), QStringList({"1.0000", "0.5000"}));
    setOrder(" $3");
    QCOMPARE(Order, 3);
    QCOMPARE(form_->StringGrid1->cell(3, 3), "4");
    QCOMPARE(solution(), QStringList({"1.0000", "0.5000", "0.2500"}));
    QCOMPARE(form_->StringGrid1->cell(0, 0), "   A");
    QVERIFY(reports_.texts.isEmpty());
}

void TestWindow::orderZeroLosesFixedCells()
{
    setOrder("0");
    for (TStringGrid *grid : {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3}) {
        QCOMPARE(grid->colCount(), 1);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->fixedRows(), 0);
        QCOMPARE(grid->fixedCols(), 0);
    }
    setOrder("3");
    QCOMPARE(form_->StringGrid1->rowCount(), 4);
    QCOMPARE(form_->StringGrid1->fixedRows(), 0);
    QCOMPARE(form_->StringGrid1->fixedCols(), 0);
    QCOMPARE(form_->StringGrid3->fixedRows(), 0);
    // The former header is an ordinary cell now.
    form_->StringGrid1->setCurrentCell(0, 0);
    QCOMPARE(form_->StringGrid1->col(), 0);
    QCOMPARE(form_->StringGrid1->row(), 0);

    form_->Button2->click();
    QCOMPARE(reports_.texts, QStringList("'' is not a valid floating point value."));
}

void TestWindow::orderTwelveScrolls()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    QVERIFY(!form_->StringGrid1->verticalScrollBar()->isVisible());
    setOrder("12");
    for (TStringGrid *grid : {form_->StringGrid1, form_->StringGrid2, form_->StringGrid3})
        QTRY_VERIFY(grid->verticalScrollBar()->isVisible());
    QTRY_VERIFY(form_->StringGrid1->horizontalScrollBar()->isVisible());
    QVERIFY(!form_->StringGrid3->horizontalScrollBar()->isVisible());

    TStringGrid *grid = form_->StringGrid1;
    grid->setFocus();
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
    setOrder("30");
    QCOMPARE(form_->StringGrid1->colCount(), 31);
    QCOMPARE(form_->StringGrid1->rowCount(), 31);
    QList<QStringList> a;
    QStringList b;
    for (int i = 1; i <= 30; ++i) {
        QStringList row;
        for (int j = 1; j <= 30; ++j)
            row << (i == j ? QString::number(i) : j == i + 1 ? "1" : "0");
        a << row;
        b << QString::number(i + (i < 30 ? 1 : 0));
    }
    typeSystem(a, b);
    form_->Button2->click();
    QVERIFY(reports_.texts.isEmpty());
    const QStringList x = solution();
    QCOMPARE(x.size(), 30);
    QCOMPARE(x.last(), "1.0000");
    QCOMPARE(x.first(), "1.0000");
}

void TestWindow::ordersOutsideCapacityAreRefused_data()
{
    QTest::addColumn<QString>("order");
    QTest::newRow("31") << "31";
    QTest::newRow("negative") << "-1";
    QTest::newRow("zero") << "0";
    QTest::newRow("largest") << "2147483647";
}

void TestWindow::ordersOutsideCapacityAreRefused()
{
    QFETCH(QString, order);
    typeSystem({{"1", "2"}, {"3", "4"}}, {"1", "1"});
    form_->Button2->click();
    const QStringList before = solution();
    setOrder(order);
    MatrixA[1][1] = 12345;
    form_->Button2->click();
    QCOMPARE(reports_.texts, QStringList("Порядок СЛАУ должен быть от 1 до 30."));
    QCOMPARE(MatrixA[1][1], 12345.0L); // refused before any cell is read
    setOrder("2");
    QCOMPARE(solution(), before);
}

void TestWindow::largestOrderSizesTables()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    setOrder("2147483646");
    QCOMPARE(form_->StringGrid1->colCount(), INT_MAX);
    QCOMPARE(form_->StringGrid1->rowCount(), INT_MAX);
    QCOMPARE(form_->StringGrid3->rowCount(), INT_MAX);
    QCOMPARE(form_->StringGrid1->cell(0, 0), "   A");
    form_->repaint();

    // One more wraps round to a count of 0 or less: a single cell.
    setOrder("2147483647");
    QCOMPARE(Order, INT_MAX);
    QCOMPARE(form_->StringGrid1->colCount(), 1);
    QCOMPARE(form_->StringGrid1->rowCount(), 1);
    QCOMPARE(form_->StringGrid2->rowCount(), 1);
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
    QTest::keyClick(grid, Qt::Key_5);
    QCOMPARE(grid->cell(1, 1), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCOMPARE(grid->cell(1, 1), "5");

    // An open editor's text is what a solve reads.
    typeSystem({{"5", "1"}, {"1", "3"}}, {"3", "5"});
    grid->setCurrentCell(1, 1);
    QTest::keyClick(grid, Qt::Key_2);
    QVERIFY(grid->isEditorOpen());
    form_->Button2->click();
    QCOMPARE(solution(), QStringList({"0.8000", "1.4000"}));

    QTest::keyClick(form_->StringGrid3, Qt::Key_7);
    QCOMPARE(form_->StringGrid3->cell(0, 1), "0.8000");
}

void TestWindow::closeGlyphHasTwoStates()
{
    const QImage glyph = TBitBtn::CloseGlyph().toImage();
    QCOMPARE(glyph.size(), QSize(36, 18));
    QCOMPARE(glyph.pixelColor(0, 17).alpha(), 0);
    int green = 0, colouredWhenGreyed = 0, drawn = 0;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 18; ++x) {
            const QColor enabled = glyph.pixelColor(x, y), greyed = glyph.pixelColor(18 + x, y);
            drawn += enabled.alpha() == 255;
            green += enabled.alpha() == 255 && enabled.green() > 100 && enabled.red() < 50;
            colouredWhenGreyed += greyed.alpha() && (greyed.red() != greyed.green() || greyed.green() != greyed.blue());
        }
    }
    QVERIFY(drawn > 100);
    QVERIFY(green > 10);
    QCOMPARE(colouredWhenGreyed, 0);
    QVERIFY(!form_->BitBtn1->icon().isNull());
    QVERIFY(form_->BitBtn1->icon().pixmap(18, 18, QIcon::Disabled).toImage() != glyph.copy(0, 0, 18, 18));
}

void TestWindow::firstActivationFocusesEdit()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_COMPARE(QApplication::focusWidget(), form_->Edit1);
    QCOMPARE(form_->Edit1->selectedText(), "2");
}

void TestWindow::tabOrderWraps()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    QTRY_COMPARE(QApplication::focusWidget(), form_->Edit1);
    const QList<QWidget *> order = {form_->Button1, form_->Button2, form_->BitBtn1, form_->StringGrid1,
                                    form_->StringGrid2, form_->StringGrid3, form_->Edit1};
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
    QCOMPARE(form_->Edit1->selectedText(), "2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form_->StringGrid3);
    QCOMPARE(form_->StringGrid3->col(), 0);
    QCOMPARE(form_->StringGrid3->row(), 1);
}

void TestWindow::enterClicksFocusedButtonOnly()
{
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
    typeSystem({{"2", "1"}, {"1", "3"}}, {"3", "5"});
    form_->Edit1->setText("3");
    form_->Edit1->setFocus();
    QTest::keyClick(form_->Edit1, Qt::Key_Return);
    QCOMPARE(Order, 2);
    QCOMPARE(solution(), QStringList({"", ""}));

    form_->Button2->setFocus();
    QTest::keyClick(form_->Button2, Qt::Key_Return);
    QCOMPARE(solution(), QStringList({"0.8000", "1.4000"}));
    form_->Button1->setFocus();
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    QCOMPARE(Order, 3);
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
    if (!closes && focus == "Edit1")
        QVERIFY(form_->Edit1->text().endsWith('c'));
    if (!closes && focus == "StringGrid1")
        QCOMPARE(form_->StringGrid1->cell(1, 1), "c");
}

int main(int argc, char *argv[])
{
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window.moc"
