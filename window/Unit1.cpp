#include "Unit1.h"

#include "Application.h"
#include "Button.h"
#include "ExactCheck.h"
#include "Exceptions.h"
#include "FormatSettings.h"
#include "NumberText.h"
#include "SolveStatusText.h"
#include "StatusLine.h"
#include "StepsWindow.h"
#include "StringGrid.h"
#include "SystemExchange.h"
#include "TableActions.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QResource>

#include <cstdint>
#include <limits>

TForm1 *Form1 = nullptr;
int Order = 0;
TMatrix MatrixA;
TVector VectorB;
TVector VectorX;

namespace {

// The stored layout, in pixels at 96 pixels per inch.
const QRect WindowBounds(290, 259, 812, 612);
const char16_t WindowCaption[] =
    u"Мерельдант      Решение систем линейных алгебраических уравнений    A*X=B    методом Гаусса";
constexpr int FontPixelHeight = 24;
constexpr int LayoutTextHeight = 29; // "0" in the window font at 96 pixels per inch

struct GridSettings {
    int colCount, rowCount, fixedCols, fixedRows, colWidth, rowHeight;
    bool editing, headerNumbers;
    QSize cell() const { return {colWidth, rowHeight}; }
};
constexpr GridSettings MatrixGrid{5, 5, 1, 1, 64, 33, true, true};
constexpr GridSettings VectorGrid{1, 5, 0, 1, 64, 33, true, false};
constexpr GridSettings SolutionGrid{1, 5, 0, 1, 145, 33, false, false};

QFont WindowFont()
{
    QFont font(WindowFontFamily());
    font.setPixelSize(FontPixelHeight);
    font.setBold(true);
    return font;
}

TStringGrid *CreateGrid(const GridSettings &s, QWidget *parent)
{
    auto *grid = new TStringGrid(parent);
    grid->setColCount(s.colCount);
    grid->setRowCount(s.rowCount);
    grid->setFixedCols(s.fixedCols);
    grid->setFixedRows(s.fixedRows);
    grid->setDefaultColWidth(s.colWidth);
    grid->setDefaultRowHeight(s.rowHeight);
    grid->setEditingEnabled(s.editing);
    grid->setHeaderNumbers(s.headerNumbers);
    return grid;
}

// Order + 1 in 32-bit arithmetic that wraps round, as the tables are sized.
int CountFor(int order)
{
    return static_cast<int>(static_cast<std::uint32_t>(order) + 1u);
}

std::u16string TextOf(const QString &text) { return text.toStdU16String(); }

QString StatusText(const std::u16string &text) { return QString::fromStdU16String(text); }

// What a screen reader calls the table, and its open cell editor: the
// table's letter and the cell's place. An empty cell is described by its
// place, so that moving onto it is not silence, and a value of a solution
// that is out of date as such (the greyed X of the screen), while *stale.
void NameGrid(TStringGrid *grid, const QString &name, const QString &letter, const bool *stale = nullptr)
{
    const auto place = [letter](qint64 row, qint64 col) {
        return QStringLiteral("%1, строка %2, столбец %3").arg(letter).arg(row).arg(col);
    };
    grid->setAccessibleName(name);
    grid->setEditorNamer(place);
    grid->setCellDescriber([place, stale](qint64 row, qint64 col, bool empty) {
        if (empty)
            return QStringLiteral("пусто, ") + place(row, col);
        return stale && *stale ? QStringLiteral("устарело") : QString();
    });
}

} // namespace

QString WindowFontFamily()
{
    // Embedded rather than looked up, so that text measures the same on every system.
    static const QString family = [] {
        // Stored uncompressed, the face is read in place rather than copied.
        const QResource face(QStringLiteral(":/fonts/DejaVuSansCondensed-Bold.ttf"));
        if (!face.isValid() || face.compressionAlgorithm() != QResource::NoCompression)
            return QString();
        const int id = QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char *>(face.data()), face.size()));
        return id < 0 ? QString() : QStringLiteral("DejaVu Sans Condensed");
    }();
    return family;
}

TForm1::TForm1(std::optional<int> density, QWidget *parent) : TForm(parent)
{
    setWindowTitle(QString::fromUtf16(WindowCaption));
    setStoredGeometry(WindowBounds);
    setDesignedFont(WindowFont(), LayoutTextHeight);
    createControls();

    const Placement layout[] = {
        {Label1, {16, 16, 182, 29}, Placement::FitsText},
        {Edit1, {16, 48, 89, 37}, Placement::HeightFollowsFont},
        {Button1, {216, 16, 353, 81}},
        {Button2, {120, 480, 217, 41}, Placement::Stored, {}, MovesDown},
        {BitBtn1, {376, 480, 233, 41}, Placement::Stored, {}, MovesDown},
        // A takes the extra width, B and X move right beside it; all three take the extra height.
        {StringGrid1, {8, 120, 441, 337}, Placement::Stored, MatrixGrid.cell(), TakesWidth | TakesHeight},
        {StringGrid2, {472, 120, 89, 338}, Placement::Stored, VectorGrid.cell(), MovesRight | TakesHeight},
        {StringGrid3, {576, 120, 161, 344}, Placement::Stored, SolutionGrid.cell(), MovesRight | TakesHeight},
        // below the buttons, as wide as the tables
        {statusLine_, {8, 528, 729, 29}, Placement::Stored, {}, MovesDown},
        // right of Button1, above X: free in the stored layout; it moves with X
        {Button3, {584, 16, 209, 81}, Placement::Stored, {}, MovesRight},
    };
    if (density)
        placeControls(layout, *density);
    else
        placeControls(layout);

    bindEvents();
    FormCreate();
}

// The controls outlive this part of the window by a little, and an editor
// closing on the way out still changes a text: nothing of it may reach here.
TForm1::~TForm1()
{
    for (TStringGrid *grid : {StringGrid1, StringGrid2})
        disconnect(grid, &TStringGrid::cellTextChanged, this, nullptr);
}

void TForm1::createControls()
{
    QWidget *client = clientArea();
    Label1 = new QLabel(QStringLiteral("Порядок СЛАУ"), client);
    Edit1 = new QLineEdit(client);
    Edit1->setMaxLength(std::numeric_limits<int>::max()); // no length limit
    Button1 = new TButton(QStringLiteral("Изменить порядок"), client);
    Button2 = new TButton(QStringLiteral("Решить СЛАУ"), client);
    BitBtn1 = new TBitBtn(client);
    StringGrid1 = CreateGrid(MatrixGrid, client);
    StringGrid2 = CreateGrid(VectorGrid, client);
    StringGrid3 = CreateGrid(SolutionGrid, client);
    Label1->setBuddy(Edit1); // names the edit box for a screen reader; the caption has no '&'
    NameGrid(StringGrid1, QStringLiteral("Матрица A"), QStringLiteral("A"));
    NameGrid(StringGrid2, QStringLiteral("Вектор B"), QStringLiteral("B"));
    NameGrid(StringGrid3, QStringLiteral("Решение X"), QStringLiteral("X"), &stale_);
    statusLine_ = new StatusLine(client);
    Button3 = new TButton(QStringLiteral("Ход решения"), client);
    Button3->setToolTip(QStringLiteral("Ход решения (Ctrl+H): каждый шаг исключения"));

    QWidget *tabOrder[] = {Edit1, Button1, Button2, BitBtn1, StringGrid1, StringGrid2, StringGrid3, Button3};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

void TForm1::bindEvents()
{
    connect(Button1, &TButton::clicked, this, [this] { Application->dispatch([this] { Button1Click(); }); });
    connect(Button2, &TButton::clicked, this, [this] { Application->dispatch([this] { Button2Click(); }); });
    // F9 and Ctrl+Enter press «Решить СЛАУ» wherever the focus is, an open
    // cell editor included: line edits leave these keys to shortcuts.
    auto *solve = new QAction(Button2->text(), this);
    solve->setShortcuts({QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return),
                         QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    solve->setShortcutContext(Qt::WindowShortcut);
    connect(solve, &QAction::triggered, Button2, &TButton::click);
    addAction(solve);
    for (TStringGrid *grid : {StringGrid1, StringGrid2, StringGrid3})
        connect(grid, &TStringGrid::topRowChanged, this, [this, grid](int row) { alignRows(grid, row); });
    StringGrid3->setToolTipProvider([this](int col, int row) { return solutionToolTip(col, row); });
    exact_ = new ExactCheck(this);
    connect(exact_, &ExactCheck::landed, this, [this](const ExactOutcome &outcome) { exactLanded(outcome); });
    connect(exact_, &ExactCheck::slow, this, [this] { exactSlow(); });
    exchange_ = new SystemExchange(*this, {StringGrid1, StringGrid2, StringGrid3, Edit1}, *this, *statusLine_);
    exchange_->setFullSolution([this](int row) { return fullSolutionText(row); });
    tableActions_ = new TableActions(*this, *exchange_, {StringGrid1, StringGrid2, StringGrid3});

    // Ctrl+H: no key of the window, its tables or their editor has it.
    stepsAction_ = new QAction(QStringLiteral("Ход решения"), this);
    stepsAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    stepsAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(stepsAction_);
    tableActions_->addTableAction(StringGrid3, stepsAction_);
    connect(stepsAction_, &QAction::triggered, this, [this] { Application->dispatch([this] { Button3Click(); }); });
    connect(Button3, &TButton::clicked, stepsAction_, &QAction::trigger);

    connect(StringGrid1, &TStringGrid::cellTextChanged, this, [this](int col, int row, const QString &text) {
        statusLine_->forgetAction();
        solvedTexts_.aChanged(row, col, text);
        lastSolveTexts_.aChanged(row, col, text);
        updateStaleness();
        cancelExactCheck();
    });
    connect(StringGrid2, &TStringGrid::cellTextChanged, this, [this](int col, int row, const QString &text) {
        statusLine_->forgetAction();
        if (col == 0) {
            solvedTexts_.bChanged(row, text);
            lastSolveTexts_.bChanged(row, text);
        }
        updateStaleness();
        cancelExactCheck();
    });
}

// The three tables show the same equations.
void TForm1::alignRows(const TStringGrid *scrolled, int topRow)
{
    if (aligningRows_)
        return;
    aligningRows_ = true;
    for (TStringGrid *grid : {StringGrid1, StringGrid2, StringGrid3})
        if (grid != scrolled)
            grid->setTopRow(topRow);
    aligningRows_ = false;
}

// A solution's value in full, as far as 21 significant digits tell it.
QString TForm1::solutionToolTip(int col, int row) const
{
    if (col != 0 || row < 1 || row > MaxOrder || !shown_[row])
        return {};
    QString tip = fullSolutionText(row);
    if (row <= exactX_.size())
        tip += QStringLiteral("\nточно: ") + exactX_[row - 1];
    return tip;
}

// What a copy of X in full takes: the value, or the text where there is none.
QString TForm1::fullSolutionText(int row) const
{
    // The value alone: the tooltip may carry the exact fraction too.
    if (row < 1 || row > MaxOrder || !shown_[row])
        return StringGrid3->cell(0, row);
    return QString::fromStdU16String(FullText(shownX_[row], FormatSettings::DecimalSeparator()));
}

// X drawn greyed while it answers texts no longer on screen, and described
// so to a screen reader; the line says so after whatever it tells next.
// Current again, X shows its check once more.
void TForm1::updateStaleness()
{
    if (stepsWindow_)
        stepsWindow_->setStale(lastSolveTexts_.isStale(Order));
    const bool stale = solvedTexts_.isStale(Order);
    if (stale == stale_)
        return;
    stale_ = stale;
    showStale(stale);
    StringGrid3->setAccessibleDescription(stale ? QStringLiteral("Решение устарело") : QString());
    StringGrid3->cellDescriptionsChanged();
    if (stale) {
        statusLine_->showMessage(QString());
        statusLine_->setNote(QStringLiteral("Решение устарело"));
    } else {
        statusLine_->setNote(QString());
        showCheck();
    }
}

void TForm1::showStale(bool stale)
{
    QPalette colours; // nothing set: the grid's own palette again
    if (stale) {
        const QPalette &own = StringGrid3->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            colours.setColor(group, QPalette::Text, own.color(QPalette::Disabled, QPalette::Text));
            // The selected cell as a disabled table shows it, legible on its own highlight.
            colours.setColor(group, QPalette::Highlight, own.color(QPalette::Disabled, QPalette::Highlight));
            colours.setColor(group, QPalette::HighlightedText,
                             own.color(QPalette::Disabled, QPalette::HighlightedText));
        }
    }
    StringGrid3->setPalette(colours);
}

// It stays while X answers the tables.
void TForm1::showCheck()
{
    statusLine_->showLasting(checkText_, checkWarning_);
}

// X, if there is one, no longer answers the tables; the line says where the solve stopped.
void TForm1::solveFailed(const QString &where)
{
    solvedTexts_.markFailed();
    updateStaleness();
    statusLine_->showWarning(where);
    statusLine_->announce(StatusLine::Urgency::Alert);
}

int TForm1::order() const
{
    return Order;
}

QString TForm1::orderText() const
{
    return Edit1->text();
}

void TForm1::applyOrder(int order, const std::optional<QString> &text)
{
    if (order != Order) {
        statusLine_->forgetAction();
        cancelExactCheck();
    }
    Order = order;
    if (text)
        Edit1->setText(*text);
    const int count = CountFor(Order);
    StringGrid1->setColCount(count);
    StringGrid1->setRowCount(count);
    StringGrid2->setRowCount(count);
    StringGrid3->setRowCount(count);
    updateStaleness();
}

void TForm1::FormCreate()
{
    applyOrder(2, QString::fromStdU16String(IntegerText(2)));
    StringGrid1->setCell(0, 0, QStringLiteral("   A"));
    StringGrid2->setCell(0, 0, QStringLiteral("   B"));
    StringGrid3->setCell(0, 0, QStringLiteral("        X"));
}

// A new order is one step to undo; the same order again is none. An order
// the solve cannot take is refused here, before anything changes: tables of
// no data cells, or of more than the storage holds, are of no use.
void TForm1::Button1Click()
{
    const int before = Order;
    const int order = OrderFromText(TextOf(Edit1->text()));
    if (order < 1 || order > MaxOrder)
        throw Exception(OrderRefusalText());
    applyOrder(order, std::nullopt);
    if (order != before)
        exchange_->recordOrderChange(
            {before, QString::fromStdU16String(IntegerText(before)), order, Edit1->text()});
}

void TForm1::Button2Click()
{
    // Table A's cell (j, i) holds a[i][j]; table B's cell (0, i) holds b[i].
    const auto a = [this](int i, int j) { return StringGrid1->cell(j, i); };
    const auto b = [this](int i) { return StringGrid2->cell(0, i); };
    const SystemTexts texts{Order, [&a](int i, int j) { return TextOf(a(i, j)); },
                            [&b](int i) { return TextOf(b(i)); }};
    const char16_t separator = FormatSettings::DecimalSeparator();
    lastSolve_ = SolveSystem(texts, separator, {MatrixA, VectorB, VectorX});
    const SolveStatus status = SolveStatusOf(lastSolve_, separator);
    exactX_.clear();
    exactBase_ = StatusText(status.text);
    exactBaseWarning_ = status.warning;
    exactAfterSuccess_ = !lastSolve_.failure;
    lastSolveTime_ = QDateTime::currentDateTime();
    lastSolveSeparator_ = separator;
    lastSolveStatus_ = StatusText(status.text);
    if (lastSolve_.stop.stage != SolveStop::CheckingOrder)
        lastSolveTexts_.record(Order, a, b);
    showSteps();

    if (const std::optional<SolveFailure> &failure = lastSolve_.failure) {
        solveFailed(StatusText(status.text));
        // A zero pivot in extended arithmetic: the exact values tell whether
        // the system truly has no single solution.
        const bool zeroPivot =
            failure->kind == SolveFailure::DivisionByZero || failure->kind == SolveFailure::InvalidOperation;
        if (lastSolve_.reachedElimination() && zeroPivot)
            startExactCheck(texts, separator, false);
        else
            cancelExactCheck();
        // The box as the failure came, or, for an order the storage cannot
        // hold (which «Изменить порядок» lets in no more), the window's own refusal.
        if (failure->raised)
            std::rethrow_exception(failure->raised);
        throw Exception(status.text);
    }

    checkText_ = StatusText(status.text);
    checkWarning_ = status.warning;
    solvedTexts_.record(Order, a, b);
    updateStaleness();
    showCheck();
    statusLine_->announce(status.warning ? StatusLine::Urgency::Alert : StatusLine::Urgency::Polite);

    for (int i = 1; i <= Order; ++i) {
        StringGrid3->setCell(0, i, QString::fromStdU16String(lastSolve_.xTexts[i - 1]));
        shownX_[i] = lastSolve_.x[i];
        shown_[i] = true;
    }
    startExactCheck(texts, separator, true);
}

// The texts just solved, solved again exactly while the window goes on.
void TForm1::startExactCheck(const SystemTexts &texts, char16_t separator, bool withValues)
{
    ExactSystem system;
    try {
        system = ReadExactSystem(texts.order, texts.a, texts.b, separator);
    } catch (const std::exception &) { // not reached: the solve read the same texts
        cancelExactCheck();
        return;
    }
    std::vector<long double> values;
    if (withValues)
        for (int i = 1; i <= texts.order; ++i)
            values.push_back(lastSolve_.x[i]);
    exactPending_.clear();
    exact_->start(std::move(system), std::move(values));
}

// A text or the order changed: what the check would find no longer answers the tables.
void TForm1::cancelExactCheck()
{
    if (!exact_->isRunning())
        return;
    exact_->cancel();
    if (!exactPending_.isEmpty() && statusLine_->message() == exactPending_)
        showExactLine(exactBase_, exactBaseWarning_);
    exactPending_.clear();
}

// What the line says beside the solve's own words, after a comma, or after a
// semicolon when those words are a warning.
static QString Joined(const QString &base, bool warning, const std::u16string &more)
{
    return base + (warning ? QStringLiteral("; ") : QStringLiteral(", ")) + QString::fromStdU16String(more);
}

void TForm1::exactSlow()
{
    exactPending_ = Joined(exactBase_, exactBaseWarning_, u"точная проверка…");
    if (statusLine_->message() == exactBase_)
        showExactLine(exactPending_, exactBaseWarning_);
    else
        exactPending_.clear();
}

// The verdict replaces the solve's words when there is no single solution;
// otherwise the true error of X follows them. Numbers too long for the
// exact solve add nothing: the condition estimate already speaks for them.
void TForm1::exactLanded(const ExactOutcome &outcome)
{
    QString line = exactBase_;
    bool warning = exactBaseWarning_;
    // What a screen reader has not yet heard: the solve's words went out with it.
    QString words;
    if (!outcome.tooLarge) {
        const ExactSolution &solution = outcome.solution;
        if (solution.count != SolutionCount::One) {
            line = words = QString::fromStdU16String(ExactCountText(solution));
            warning = true;
        } else if (outcome.error) {
            const std::u16string error = ExactErrorText(*outcome.error, FormatSettings::DecimalSeparator());
            line = Joined(exactBase_, exactBaseWarning_, error);
            words = QString::fromStdU16String(error);
        }
        if (exactAfterSuccess_ && solution.count == SolutionCount::One)
            for (const Fraction &x : solution.x)
                exactX_ << QString::fromStdString(x.Text());
    }
    const QString shown = statusLine_->message();
    const bool lineIsOurs = shown == exactBase_ || (!exactPending_.isEmpty() && shown == exactPending_);
    exactPending_.clear();
    if (exactAfterSuccess_) {
        checkText_ = line;
        checkWarning_ = warning;
    }
    exactBase_ = line;
    exactBaseWarning_ = warning;
    if (!lineIsOurs)
        return;
    showExactLine(line, warning);
    // As the solve's own words: a verdict in red is an alert, an error a polite word.
    if (!words.isEmpty())
        statusLine_->announce(warning && line == words ? StatusLine::Urgency::Alert : StatusLine::Urgency::Polite,
                              words);
}

void TForm1::showExactLine(const QString &text, bool warning)
{
    if (warning)
        statusLine_->showWarning(text);
    else
        statusLine_->showMessage(text);
}

void TForm1::Button3Click()
{
    if (!stepsWindow_) {
        stepsWindow_ = new StepsWindow(density(), this);
        stepsWindow_->setStale(lastSolveTexts_.isStale(Order));
    }
    const bool opening = !stepsWindow_->isVisible();
    stepsWindow_->show();
    if (opening)
        showSteps();
    stepsWindow_->raise();
    stepsWindow_->activateWindow();
}

// The last solve into «Ход решения» while it is open; a closed one is
// brought up to date when it opens.
void TForm1::showSteps()
{
    if (!stepsWindow_ || !stepsWindow_->isVisible())
        return;
    StepsSource source;
    const bool read = lastSolveTime_.isValid() && lastSolve_.stop.stage != SolveStop::CheckingOrder;
    if (lastSolveTime_.isValid()) {
        source.result = &lastSolve_;
        source.a = &MatrixA;
        source.b = &VectorB;
        source.solvedAt = lastSolveTime_;
        source.stoppedBefore = lastSolveStatus_;
        source.separator = lastSolveSeparator_;
    }
    if (read) {
        const int n = lastSolveTexts_.order();
        for (int i = 1; i <= n; ++i) {
            QStringList &row = source.texts.emplace_back();
            for (int j = 1; j <= n + 1; ++j)
                row << lastSolveTexts_.text(i, j);
        }
    }
    stepsWindow_->showSolve(source);
    stepsWindow_->setStale(lastSolveTexts_.isStale(Order));
}
