#pragma once

#include "SolveRecord.h"
#include "SolveSystem.h"
#include "StepsText.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTextDocument;

// The solve «Ход решения» shows, as the main window ran it.
struct StepsSource {
    const SolveResult *result = nullptr; // null: nothing solved yet
    // The values it ran on, when it reached the elimination.
    const TMatrix *a = nullptr;
    const TVector *b = nullptr;
    // A's and B's texts as read, n + 1 a row, B's last; empty when the
    // order stopped the solve before any was read.
    QList<QStringList> texts;
    QDateTime solvedAt;
    // Before the elimination: what the status line said.
    QString stoppedBefore;
    char16_t separator = u'.';
};

// Where the window asks for a file or a printer and tells a problem: a seam,
// so that tests can answer in the user's place.
class StepsDialogs {
public:
    virtual ~StepsDialogs() = default;
    // An empty name when the user cancels.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                                 const QString &filter) = 0;
    // Whether to print, on the printer as chosen.
    virtual bool choosePrinter(QWidget *parent, QPrinter &printer) = 0;
    virtual void showProblem(QWidget *parent, const QString &text) = 0;
};

// «Ход решения»: the working of the last solve, step by step, in a window of
// its own beside the main one, which owns it. It shows the plain text that
// Copy puts on the clipboard, in a monospaced font, the marks coloured as
// well; hovering a value shows its 21 digits. Its record is made when it is
// shown, so that a solve pays nothing for it while it is closed.
class StepsWindow : public QWidget {
    Q_OBJECT

public:
    // Laid out for the density given, in pixels per inch; owner is the main window.
    StepsWindow(int density, QWidget *owner);
    ~StepsWindow() override;

    void setDialogs(std::unique_ptr<StepsDialogs> dialogs);

    // Shows the solve, in place of the one before.
    void showSolve(const StepsSource &source);
    // The tables no longer hold what the solve shown read: the window says so at its top.
    void setStale(bool stale);

    QPlainTextEdit *view() const { return view_; }
    QCheckBox *fullDigits() const { return fullDigits_; }
    // The same steps in fractions, computed on a worker thread.
    QCheckBox *fractions() const { return fractions_; }
    // Whether a fractions computation is still running, and how many worker
    // threads are not yet joined.
    bool fractionsRunning() const { return !fractionsShown_ && fractionsSerial_ != 0; }
    int fractionWorkers() const { return int(fractionJobs_.size()); }
    QLabel *staleNote() const { return staleNote_; }
    // What the last copy, save or print did.
    QLabel *status() const { return status_; }
    QList<QPushButton *> buttons() const;
    QAction *copyAction() const { return copyAction_; }

    // The whole record as Copy puts it on the clipboard.
    QString plainText() const;
    QString html() const;

    void copy();
    bool saveHtml(const QString &path);
    bool savePdf(const QString &path);
    // Through the file and print dialogs.
    void saveHtmlAs();
    void savePdfAs();
    void print();

    // The 21-digit text of the value under a point of the view's viewport,
    // or an empty text.
    QString valueAt(const QPoint &point) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls(int density);
    void render();
    void markRuns();
    StepsDocument savedDocument() const;
    QString title() const;
    std::unique_ptr<QTextDocument> printedDocument() const;
    bool save(const QString &path, const QByteArray &bytes);
    QString suggestedPath(const QString &suffix) const;
    void report(const QString &text, bool problem);
    void startFractions();
    void cancelFractions();
    void fractionsDone(int serial, std::shared_ptr<StepsDocument> document);

    // One computation in fractions: its thread joins when its result (or its
    // cancellation) comes back to the window's thread.
    struct FractionJob {
        int serial = 0;
        std::atomic<bool> cancel{false};
        std::thread thread;
    };

    QLabel *staleNote_ = nullptr;
    QPlainTextEdit *view_ = nullptr;
    QCheckBox *fullDigits_ = nullptr;
    QCheckBox *fractions_ = nullptr;
    QPushButton *copyButton_ = nullptr;
    QPushButton *saveHtmlButton_ = nullptr;
    QPushButton *savePdfButton_ = nullptr;
    QPushButton *printButton_ = nullptr;
    QPushButton *closeButton_ = nullptr;
    QLabel *status_ = nullptr;
    QAction *copyAction_ = nullptr;
    std::unique_ptr<StepsDialogs> dialogs_;

    StepsSource source_;
    std::optional<SolveRecord> record_;
    StepsDocument document_;
    std::vector<std::unique_ptr<FractionJob>> fractionJobs_;
    int fractionsSerial_ = 0;   // the current computation; 0 for none
    int nextFractionsSerial_ = 0;
    std::shared_ptr<StepsDocument> fractionsShown_; // its result, once it came
    std::vector<StepsTextRun> runs_;
    bool stale_ = false;
    QString lastFolder_;
};
