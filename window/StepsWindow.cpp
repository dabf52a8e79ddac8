/*
 * Shows how a system was solved as a text record that can be copied, saved as HTML or PDF, and
 * printed. showSolve takes over a solve's data, and render turns the current state into document_,
 * from which the view, the clipboard and the files are all made. Exact fractions are worked out on
 * a thread per request; its result returns through the event loop to fractionsDone, and a serial
 * number decides whether it is still wanted. The widgets and window state are touched only in the
 * window's own thread, while a worker gets its own copy of the system.
 */
#include "StepsWindow.h"

#include "Application.h"
#include "ExactStepsDocument.h"
#include "Files.h"
#include "Scaling.h"
#include "StandardDialogs.h"
#include "StatusLine.h"
#include "Unit1.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The record's and the controls' text height at 96 pixels per inch; both
// grow with the density as the main window's font does.
constexpr int RecordPixelHeight = 16;
constexpr int ControlPixelHeight = 18;
const QSize DesignedSize(900, 640);

// A4 upright with margins of 15 mm, for PDF files and print alike.
QPageLayout PaperLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter);
}

QString Quoted(const QString &path)
{
    return u'«' + QFileInfo(path).fileName() + u'»';
}

StepsSpan Words(const QString &text)
{
    return {text.toStdU16String(), 0, false, StepsMark::None};
}

StepsParagraph Line(const QString &text, StepsParagraph::Style style = StepsParagraph::Line)
{
    return {style, {Words(text)}};
}

// The file and print dialogs of the platform, and the problem in a message box.
class StandardStepsDialogs : public StepsDialogs {
public:
    QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                         const QString &filter) override
    {
        QFileDialog dialog(parent, caption, suggested, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The suffix comes from the suggested name, so one method serves both formats: with
        // ход-решения.pdf suggested, a typed report becomes report.pdf.
        dialog.setDefaultSuffix(QFileInfo(suggested).suffix());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().constFirst();
    }

    bool choosePrinter(QWidget *parent, QPrinter &printer) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("Печать хода решения"));
        // The dialog writes the user's choices into the printer it was given, so the caller has to
        // print with that same object.
        return dialog.exec() == QDialog::Accepted;
    }

    void showProblem(QWidget *parent, const QString &text) override { StandardDialogs().showProblem(parent, text); }
};

} // namespace

StepsWindow::StepsWindow(int density, QWidget *owner)
    : QWidget(owner, Qt::Window), dialogs_(std::make_unique<StandardStepsDialogs>())
{
    setWindowTitle(QStringLiteral("Ход решения"));
    if (Application)
        setWindowIcon(Application->icon());
    // A window beside the main one: closing the main window still ends the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    lastFolder_ = QDir::homePath();
    // The controls have to exist before render, which reads the check boxes and fills the view.
    createControls(density);
    resize(Scaling::ToDensity(DesignedSize, density));
    render();
}

StepsWindow::~StepsWindow()
{
    // The engine ends soon once cancelled; its result message dies with the window.
    for (const std::unique_ptr<FractionJob> &job : fractionJobs_)
        job->cancel = true;
    // The jobs are all told to stop before the first join, so they wind down side by side and not
    // one after another. The joins are needed twice over: a worker uses this window to post its
    // result, and destroying a std::thread that is still joinable ends the program.
    for (const std::unique_ptr<FractionJob> &job : fractionJobs_)
        job->thread.join();
}

void StepsWindow::setDialogs(std::unique_ptr<StepsDialogs> dialogs)
{
    dialogs_ = std::move(dialogs);
}

void StepsWindow::createControls(int density)
{
    QFont controls(WindowFontFamily());
    controls.setPixelSize(Scaling::ToDensity(ControlPixelHeight, density));
    setFont(controls);

    staleNote_ = new QLabel(QStringLiteral("Решение устарело: A, B или порядок изменились после этого решения"), this);
    staleNote_->setWordWrap(true);
    QPalette warning = staleNote_->palette();
    warning.setColor(QPalette::WindowText, StatusLine::WarningColor());
    staleNote_->setPalette(warning);
    // setStale brings it up, once there are texts of a solve for it to speak of.
    staleNote_->hide();

    view_ = new QPlainTextEdit(this);
    view_->setReadOnly(true);
    // The caret moves with the keys, so that a screen reader reads line by line.
    view_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view_->setLineWrapMode(QPlainTextEdit::NoWrap);
    view_->setTabChangesFocus(true);
    view_->setUndoRedoEnabled(false);
    view_->setAccessibleName(QStringLiteral("Ход решения"));
    QFont record(QStringLiteral("DejaVu Sans Mono"));
    record.setStyleHint(QFont::Monospace);
    record.setFixedPitch(true);
    record.setPixelSize(Scaling::ToDensity(RecordPixelHeight, density));
    view_->setFont(record);
    // Two filters, because key events go to the view itself and tool tip events to its viewport.
    view_->installEventFilter(this);
    view_->viewport()->installEventFilter(this);

    fullDigits_ = new QCheckBox(QStringLiteral("21 знак"), this);
    fullDigits_->setToolTip(QStringLiteral("Каждое значение с 21 значащей цифрой"));
    fractions_ = new QCheckBox(QStringLiteral("Дроби"), this);
    fractions_->setToolTip(QStringLiteral("Те же шаги над точными значениями, в несократимых дробях"));
    copyButton_ = new QPushButton(QStringLiteral("Копировать"), this);
    saveHtmlButton_ = new QPushButton(QStringLiteral("Сохранить HTML…"), this);
    savePdfButton_ = new QPushButton(QStringLiteral("Сохранить PDF…"), this);
    printButton_ = new QPushButton(QStringLiteral("Печать…"), this);
    closeButton_ = new QPushButton(QStringLiteral("Закрыть"), this);
    // buttons() returns the member pointers, so it can be used only after all of them have been
    // created.
    for (QPushButton *button : buttons())
        button->setAutoDefault(false);
    status_ = new QLabel(this);
    status_->setTextFormat(Qt::PlainText);

    auto *bar = new QHBoxLayout;
    bar->addWidget(fullDigits_);
    bar->addWidget(fractions_);
    bar->addStretch(1);
    for (QPushButton *button : buttons())
        bar->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(staleNote_);
    layout->addWidget(view_, 1);
    layout->addLayout(bar);
    layout->addWidget(status_);

    // Ctrl+C copies the whole record, from any control of the window; in the
    // record with a part of it selected, that part.
    copyAction_ = new QAction(QStringLiteral("Копировать"), this);
    copyAction_->setShortcuts(QKeySequence::keyBindings(QKeySequence::Copy));
    copyAction_->setShortcutContext(Qt::WindowShortcut);
    addAction(copyAction_);
    connect(copyAction_, &QAction::triggered, this, &StepsWindow::copy);
    connect(copyButton_, &QPushButton::clicked, this, &StepsWindow::copy);
    connect(saveHtmlButton_, &QPushButton::clicked, this, &StepsWindow::saveHtmlAs);
    connect(savePdfButton_, &QPushButton::clicked, this, &StepsWindow::savePdfAs);
    connect(printButton_, &QPushButton::clicked, this, &StepsWindow::print);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    connect(fullDigits_, &QCheckBox::toggled, this, [this] { render(); });
    // The job is started or cancelled before rendering, so that render finds the matching state:
    // no result yet shows the notice that work is going on, and switching off shows the ordinary
    // record again.
    connect(fractions_, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            startFractions();
        else
            cancelFractions();
        render();
    });

    setTabOrder(view_, fullDigits_);
    setTabOrder(fullDigits_, fractions_);
    QWidget *previous = fractions_;
    for (QPushButton *button : buttons()) {
        setTabOrder(previous, button);
        previous = button;
    }
}

QList<QPushButton *> StepsWindow::buttons() const
{
    return {copyButton_, saveHtmlButton_, savePdfButton_, printButton_, closeButton_};
}

// Replaces everything shown with another solve. The steps are recorded first, while the matrix,
// vector and result behind the source's pointers are still there; afterwards only the texts, time,
// separator and stop reason are relied on. A solve that never reached elimination leaves record_
// empty, and render then says where it stopped.
void StepsWindow::showSolve(const StepsSource &source)
{
    source_ = source;
    record_.reset();
    if (source.result && source.result->reachedElimination())
        record_ = RecordSolve(*source.a, *source.b, source.result->order);
    // What is kept of the source is its own; the solve's storage changes with the next one.
    source_.a = nullptr;
    source_.b = nullptr;
    source_.result = nullptr;
    // Without a result there is no solved system to quote, so the stale note and the saved
    // preamble stay away too.
    if (!source.result)
        source_.texts.clear();
    status_->clear();
    // Either branch drops the fractions of the previous solve, which would otherwise be shown
    // under the new one.
    if (fractions_->isChecked())
        startFractions();
    else
        cancelFractions();
    render();
    // The flag is unchanged, but the note's visibility also depends on the texts just replaced.
    setStale(stale_);
}

// The texts as read go to a worker: their exact elimination can take long
// for long numbers, and the window stays responsive meanwhile.
void StepsWindow::startFractions()
{
    // At most one job is wanted at a time; an earlier one may still be running, but its result
    // will no longer match.
    cancelFractions();
    if (!record_)
        return;
    const int n = record_->Order;
    ExactSystem system;
    try {
        // Each row of texts holds A's n elements and then B's, counted from 0: for n = 3, a(2, 1)
        // is texts[1][0] and b(2) is texts[1][3].
        system = ReadExactSystem(
            n, [this](int i, int j) { return source_.texts[i - 1][j - 1].toStdU16String(); },
            [this, n](int i) { return source_.texts[i - 1][n].toStdU16String(); }, source_.separator);
    } catch (const std::exception &) {
        return; // the 80-bit solve read every text, so this is not reached
    }
    auto job = std::make_unique<FractionJob>();
    // The serial marks this job as the one whose result counts. If job 1 is cancelled and job 2
    // started, fractionsSerial_ is 2, and the late message of job 1 is only used to clean up its
    // thread.
    job->serial = fractionsSerial_ = ++nextFractionsSerial_;
    // The worker holds a bare pointer to its job. It stays valid when the unique_ptr moves into
    // the list, and the job is erased only after its thread has been joined.
    FractionJob *running = job.get();
    const char16_t separator = source_.separator;
    job->thread = std::thread([this, running, system = std::move(system), separator] {
        // Stays null when the work was cancelled. The message is posted even then, because
        // fractionsDone is what joins the thread and removes the job.
        std::shared_ptr<StepsDocument> document;
        try {
            document = std::make_shared<StepsDocument>(MakeExactStepsDocument(system, separator, running->cancel));
        } catch (const ExactTooLarge &) {
            document = std::make_shared<StepsDocument>();
            document->separator = separator;
            document->blocks.emplace_back(Line(QStringLiteral("Ход решения в дробях"), StepsParagraph::Title));
            document->blocks.emplace_back(
                Line(QStringLiteral("Числа слишком длинные для точного решения."), StepsParagraph::Failure));
        } catch (const ExactCancelled &) {
        }
        const int serial = running->serial;
        // Queued, the call runs in the window's thread once control is back in the event loop. So
        // even a worker that finishes at once finds its job already in the list. The serial and
        // the document are captured by value, since the job is gone before the call ends.
        QMetaObject::invokeMethod(
            this, [this, serial, document] { fractionsDone(serial, document); }, Qt::QueuedConnection);
    });
    fractionJobs_.push_back(std::move(job));
}

void StepsWindow::cancelFractions()
{
    // Only asks the workers to stop and does not wait, so the window never blocks here. Their jobs
    // stay in the list until each one's message arrives or the window is destroyed.
    for (const std::unique_ptr<FractionJob> &job : fractionJobs_)
        job->cancel = true;
    // Jobs are numbered by a counter that is raised before use, and 0 stands for no job wanted.
    fractionsSerial_ = 0;
    fractionsShown_.reset();
}

void StepsWindow::fractionsDone(int serial, std::shared_ptr<StepsDocument> document)
{
    const auto done = std::find_if(fractionJobs_.begin(), fractionJobs_.end(),
                                   [serial](const std::unique_ptr<FractionJob> &job) { return job->serial == serial; });
    if (done != fractionJobs_.end()) {
        (*done)->thread.join(); // it has handed its result over: it ends at once
        fractionJobs_.erase(done);
    }
    // The clean-up above is done for every job; only the newest one that was not cancelled may
    // change what is shown.
    if (serial != fractionsSerial_ || !document)
        return;
    fractionsShown_ = std::move(document);
    render();
}

void StepsWindow::setStale(bool stale)
{
    stale_ = stale;
    // The flag is kept even when the note cannot be shown, so that showSolve can apply it once
    // there are texts.
    staleNote_->setVisible(stale && !source_.texts.isEmpty());
}

void StepsWindow::render()
{
    // Rebuilds document_ and the view from the current state. With a record, the fractions box
    // chooses between the finished exact document, a notice while it is being worked out, and the
    // ordinary steps. Without one, a valid solve time means the solve stopped early, and an
    // invalid one that nothing has been solved. Each notice built here starts with a title block,
    // which savedDocument counts on.
    const StepsOptions options{source_.separator, fullDigits_->isChecked()};
    if (record_ && fractions_->isChecked()) {
        if (fractionsShown_) {
            document_ = *fractionsShown_;
        } else {
            document_ = {};
            document_.separator = options.separator;
            document_.blocks.emplace_back(Line(QStringLiteral("Ход решения в дробях"), StepsParagraph::Title));
            document_.blocks.emplace_back(Line(QStringLiteral("Идёт точное вычисление в дробях…")));
        }
    } else if (record_) {
        // Only here does the choice of 21 digits take effect; the exact document is made without
        // it.
        document_ = MakeStepsDocument(*record_, options);
    } else {
        document_ = {};
        document_.separator = options.separator;
        document_.blocks.emplace_back(Line(QStringLiteral("Ход решения"), StepsParagraph::Title));
        document_.blocks.emplace_back(Line(
            source_.solvedAt.isValid()
                ? QStringLiteral("Решение остановилось до исключения: %1.").arg(source_.stoppedBefore)
                : QStringLiteral("Система ещё не решалась: нажмите «Решить СЛАУ».")));
    }
    // The runs tie lines and columns of the text to spans of the document, so both have to be
    // renewed together: markRuns and valueAt look things up by them.
    runs_.clear();
    // Only what is on screen is laid out: a large record costs little to show.
    view_->setPlainText(QString::fromStdU16String(StepsPlainText(document_, &runs_)));
    markRuns();
}

// The marks in colour too: the pivot on yellow, changed entries in red, the
// labels of exchanged rows on blue. Set on each line's layout, which the
// view uses whenever it lays that line out.
void StepsWindow::markRuns()
{
    QTextCharFormat pivot, changed, exchanged;
    pivot.setBackground(QColor(0xff, 0xd9, 0x66));
    pivot.setForeground(Qt::black);
    pivot.setFontWeight(QFont::Bold);
    changed.setForeground(StatusLine::WarningColor());
    changed.setFontWeight(QFont::Bold);
    exchanged.setBackground(QColor(0xcf, 0xe2, 0xff));
    exchanged.setForeground(Qt::black);

    QTextBlock block = view_->document()->begin();
    int line = 0;
    QList<QTextLayout::FormatRange> formats;
    const auto flush = [&] {
        if (!formats.isEmpty())
            block.layout()->setFormats(formats);
        formats.clear();
    };
    for (const StepsTextRun &run : runs_) {
        if (run.span->mark == StepsMark::None)
            continue;
        if (run.line != line) {
            // Before the walk: flush writes to the block the gathered formats belong to.
            flush();
            for (; line < run.line && block.isValid(); ++line)
                block = block.next();
        }
        const QTextCharFormat &format =
            run.span->mark == StepsMark::Pivot ? pivot : run.span->mark == StepsMark::Changed ? changed : exchanged;
        formats.append({run.start, run.length, format});
    }
    // No further run follows to trigger the flush for the last marked line.
    flush();
}

QString StepsWindow::valueAt(const QPoint &point) const
{
    // The cursor lands on the nearest gap between characters, not on a character. Over the right
    // half of character 5 it gives position 6, whose left edge lies right of the point, so the
    // column goes back to 5; over the left half it gives 5 and stays.
    QTextCursor cursor = view_->cursorForPosition(point);
    // The character under the point: the one before the nearest position
    // when the point is left of it.
    int column = cursor.positionInBlock();
    if (point.x() < view_->cursorRect(cursor).x())
        --column;
    const int line = cursor.blockNumber();
    // A block's length counts its end mark as well: a line of 10 characters has length 11, so
    // columns 0 to 9 pass.
    if (column < 0 || column >= cursor.block().length() - 1)
        return {};
    // The runs are in the order of the text.
    const auto after = std::upper_bound(runs_.begin(), runs_.end(), std::pair(line, column),
                                        [](const std::pair<int, int> &at, const StepsTextRun &run) {
                                            return at < std::pair(run.line, run.start);
                                        });
    if (after == runs_.begin())
        return {};
    // The search found the first run that starts after the column, so the one before it is the
    // only candidate. With runs at 0 and 8 and column 10, that is the run at 8; it holds the
    // column if its length is at least 3.
    const StepsTextRun &run = *std::prev(after);
    if (run.line != line || column >= run.start + run.length || !run.span->isValue)
        return {};
    // cursorForPosition settles for the nearest line, so a point below the last one would
    // otherwise still give a value.
    const QRect lineRect = view_->cursorRect(cursor);
    if (point.y() < lineRect.top() || point.y() > lineRect.bottom())
        return {};
    return QString::fromStdU16String(FullTextOf(*run.span, document_));
}

bool StepsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_->viewport() && event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString value = valueAt(help->pos());
        if (value.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), value, view_->viewport());
        // Handled even when there is no value, so that the view adds no tool tip of its own.
        return true;
    }
    // The view takes Ctrl+C for its selection; without one it copies everything.
    if (watched == view_ && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Qt first sends ShortcutOverride, and accepting it makes the key arrive as a KeyPress
        // instead of triggering the window's shortcut. Copying only on the KeyPress therefore does
        // it once per stroke. With a selection both events go on to the view, which copies the
        // selected part itself.
        if (key->matches(QKeySequence::Copy) && !view_->textCursor().hasSelection()) {
            if (event->type() == QEvent::KeyPress)
                copy();
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Closed, it follows no solve: its working in fractions would only be
// thrown away when it opens again, so it stops now.
void StepsWindow::closeEvent(QCloseEvent *event)
{
    cancelFractions();
    QWidget::closeEvent(event);
}

void StepsWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape gets here when the focused control did not take it. close() runs closeEvent, so work
    // on fractions stops this way too.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

QString StepsWindow::plainText() const
{
    return QString::fromStdU16String(StepsPlainText(document_));
}

QString StepsWindow::html() const
{
    return QString::fromStdU16String(StepsHtmlPage(document_, title().toStdU16String()));
}

void StepsWindow::copy()
{
    // A selection counts only while the view has the focus: with the focus on a button, the whole
    // record is copied even if part of it is still selected.
    if (QApplication::focusWidget() == view_ && view_->textCursor().hasSelection()) {
        view_->copy();
        report(QStringLiteral("Выделенная часть скопирована"), false);
        return;
    }
    // One clipboard entry carries both forms, and the program pasted into picks the one it can
    // use. The clipboard takes ownership of the data, so it is not deleted here.
    auto *data = new QMimeData;
    data->setText(plainText());
    data->setHtml(html());
    QApplication::clipboard()->setMimeData(data);
    report(QStringLiteral("Ход решения скопирован: текст и HTML"), false);
}

QString StepsWindow::title() const
{
    if (!source_.solvedAt.isValid())
        return QStringLiteral("Ход решения");
    return QStringLiteral("Ход решения от %1").arg(source_.solvedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The record as a file keeps it: which system it solved, as typed, and when.
StepsDocument StepsWindow::savedDocument() const
{
    // A copy, so the preamble goes into files and print but not into the view or the clipboard.
    StepsDocument saved = document_;
    std::vector<StepsBlock> preamble;
    if (source_.solvedAt.isValid())
        preamble.emplace_back(Line(QStringLiteral("Решено %1; сохранено %2.")
                                       .arg(source_.solvedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                            QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))));
    if (!source_.texts.isEmpty()) {
        preamble.emplace_back(Line(QStringLiteral("Система, как она была набрана"), StepsParagraph::Heading));
        const int n = int(source_.texts.size());
        StepsTable table;
        table.header.push_back(u"");
        for (int j = 1; j <= n; ++j)
            table.header.push_back(QString::number(j).toStdU16String());
        table.header.push_back(u"B");
        // Column 0 holds the row numbers and A takes 1 to n, so the rule stands before B: for n =
        // 3, before column 4.
        table.ruleBefore = n + 1;
        for (int i = 1; i <= n; ++i) {
            std::vector<StepsSpan> &row = table.rows.emplace_back();
            row.push_back(Words(QString::number(i)));
            for (const QString &text : source_.texts[i - 1])
                row.push_back(Words(text));
        }
        preamble.emplace_back(std::move(table));
    }
    // After the title.
    saved.blocks.insert(saved.blocks.begin() + 1, std::make_move_iterator(preamble.begin()),
                        std::make_move_iterator(preamble.end()));
    return saved;
}

bool StepsWindow::save(const QString &path, const QByteArray &bytes)
{
    // An empty answer means the file was written. A failure is told both in the status text and in
    // a box, and the caller gets false.
    if (const QString why = WriteFileAtomically(path, bytes); !why.isEmpty()) {
        const QString text = QStringLiteral("Не удаётся сохранить файл %1: %2").arg(Quoted(path), why);
        report(text, true);
        dialogs_->showProblem(this, text);
        return false;
    }
    // Changed only after a successful write, so the next suggestion starts in a folder that
    // worked.
    lastFolder_ = QFileInfo(path).absolutePath();
    report(QStringLiteral("Сохранён файл %1").arg(Quoted(path)), false);
    return true;
}

bool StepsWindow::saveHtml(const QString &path)
{
    const StepsDocument saved = savedDocument();
    return save(path, QString::fromStdU16String(StepsHtmlPage(saved, title().toStdU16String())).toUtf8());
}

// The saved document laid out for paper: pages as wide as its widest table,
// which printing then scales to the paper's width.
std::unique_ptr<QTextDocument> StepsWindow::printedDocument() const
{
    auto document = std::make_unique<QTextDocument>();
    QFont font(WindowFontFamily());
    font.setPointSize(9);
    document->setDefaultFont(font);
    document->setHtml(QString::fromStdU16String(StepsHtmlPage(savedDocument(), title().toStdU16String())));
    document->setMetaInformation(QTextDocument::DocumentTitle, title());
    // In the document's units, pixels at 96 per inch: printing scales them to the paper.
    const QSizeF paper = PaperLayout().paintRect(QPageLayout::Point).size() * (96.0 / 72.0);
    // Unwrapped, each table takes the width its values need.
    qreal width = paper.width();
    const qreal margins = 2 * document->rootFrame()->frameFormat().margin();
    // Measured while no page size is set; with one, the tables would already be squeezed to the
    // page.
    for (QTextFrame *table : document->rootFrame()->childFrames())
        width = std::max(width, document->documentLayout()->frameBoundingRect(table).width() + margins);
    // The page keeps the paper's proportions, so the scaling is the same both ways. The printable
    // A4 area is about 680 by 1009 units; a table that needs 1020 makes the page 1020 by about
    // 1514, and everything prints at two thirds of its size.
    document->setPageSize(QSizeF(width, width * paper.height() / paper.width()));
    return document;
}

bool StepsWindow::savePdf(const QString &path)
{
    const std::unique_ptr<QTextDocument> document = printedDocument();
    // The PDF is made in memory first, so that it reaches the disk by the same write and error
    // handling as the HTML.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope destroys the writer, which completes the PDF, before the buffer is read.
        QPdfWriter writer(&buffer);
        writer.setPageLayout(PaperLayout());
        writer.setTitle(title());
        writer.setCreator(QStringLiteral("Mereldant"));
        document->print(&writer);
    }
    return save(path, buffer.data());
}

QString StepsWindow::suggestedPath(const QString &suffix) const
{
    return QDir(lastFolder_).filePath(QStringLiteral("ход-решения.") + suffix);
}

void StepsWindow::saveHtmlAs()
{
    const QString path = dialogs_->saveFileName(this, QStringLiteral("Сохранить ход решения в HTML"),
                                                suggestedPath(QStringLiteral("html")),
                                                QStringLiteral("HTML (*.html *.htm);;Все файлы (*)"));
    if (!path.isEmpty())
        saveHtml(path);
}

void StepsWindow::savePdfAs()
{
    const QString path = dialogs_->saveFileName(this, QStringLiteral("Сохранить ход решения в PDF"),
                                                suggestedPath(QStringLiteral("pdf")),
                                                QStringLiteral("PDF (*.pdf);;Все файлы (*)"));
    if (!path.isEmpty())
        savePdf(path);
}

void StepsWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog, so that it opens with this layout and the user's changes there still
    // count.
    printer.setPageLayout(PaperLayout());
    printer.setDocName(title());
    if (!dialogs_->choosePrinter(this, printer))
        return;
    // Laid out only after the user has agreed; the temporary document lives until print returns.
    printedDocument()->print(&printer);
    report(QStringLiteral("Ход решения отправлен на печать"), false);
}

void StepsWindow::report(const QString &text, bool problem)
{
    // Taken afresh from the window, so a report after a problem is no longer red.
    QPalette colours = palette();
    if (problem)
        colours.setColor(QPalette::WindowText, StatusLine::WarningColor());
    status_->setPalette(colours);
    status_->setText(text);
}
