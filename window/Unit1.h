#pragma once

#include "Form.h"
#include "OrderOwner.h"
#include "SolveSystem.h"
#include "SolvedTexts.h"
#include "biblio.h"

#include <QDateTime>
#include <QStringList>

#include <optional>

class ExactCheck;
struct ExactOutcome;
class QAction;
class QLabel;
class QLineEdit;
class StatusLine;
class StepsWindow;
class SystemExchange;
class TableActions;
class TButton;
class TBitBtn;
class TStringGrid;

// The one window: the order, the matrix A, the vector B and the solution X.
class TForm1 : public TForm, public OrderOwner {
    Q_OBJECT

public:
    // Laid out for the screen's density, or for the one given (pixels per inch).
    explicit TForm1(std::optional<int> density = std::nullopt, QWidget *parent = nullptr);
    ~TForm1() override;

    QLabel *Label1;
    QLineEdit *Edit1;
    TButton *Button1;
    TButton *Button2;
    TBitBtn *BitBtn1;
    TStringGrid *StringGrid1;
    TStringGrid *StringGrid2;
    TStringGrid *StringGrid3;
    // «Ход решения», after the stored layout's controls.
    TButton *Button3;

    void FormCreate();
    void Button1Click();
    void Button2Click();
    // Opens «Ход решения» on the last solve, or brings it forward.
    void Button3Click();

    // The order in force, Edit1's text and the four table counts: set here
    // only, by the handlers and by undo alike.
    int order() const override;
    QString orderText() const override;
    void applyOrder(int order, const std::optional<QString> &text) override;

    // The line under the buttons that reports pastes, files and undo.
    StatusLine *statusLine() const { return statusLine_; }
    // Clipboard, files, undo and the question before closing.
    SystemExchange *exchange() const { return exchange_; }
    // Copy, Paste, Clear and Select all in the tables, by key and by menu.
    TableActions *tableActions() const { return tableActions_; }

    // The outcome of the last solve, whatever it was. When it reached the
    // elimination, MatrixA and VectorB hold the values it was run on.
    const SolveResult &lastSolve() const { return lastSolve_; }

    // The exact solve of the texts last solved, on its worker thread.
    ExactCheck *exactCheck() const { return exact_; }
    // Opens «Ход решения»: by its key, from the button, and in X's menu.
    QAction *stepsAction() const { return stepsAction_; }
    // The window «Ход решения», once opened; null before.
    StepsWindow *stepsWindow() const { return stepsWindow_; }

private:
    void createControls();
    void bindEvents();
    void alignRows(const TStringGrid *scrolled, int topRow);
    QString solutionToolTip(int col, int row) const;
    QString fullSolutionText(int row) const;
    void solveFailed(const QString &where);
    void showCheck();
    void updateStaleness();
    void showStale(bool stale);
    void startExactCheck(const SystemTexts &texts, char16_t separator, bool withValues);
    void exactLanded(const ExactOutcome &outcome);
    void exactSlow();
    void cancelExactCheck();
    void showExactLine(const QString &text, bool warning);
    void showSteps();

    // The values whose texts the last solves wrote into StringGrid3, row by
    // row: a failed solve may leave VectorX half overwritten.
    TVector shownX_;
    bool shown_[MaxOrder + 1] = {};
    bool aligningRows_ = false;

    SolveResult lastSolve_;
    // What X was solved from, whether X still answers the tables, and what
    // the check after that solve said.
    SolvedTexts solvedTexts_;
    bool stale_ = false;
    QString checkText_;
    bool checkWarning_ = false;

    // The line the exact check adds to, as the solve left it, and what it
    // shows while the check runs; X's exact values once known, as fractions.
    QString exactBase_;
    bool exactBaseWarning_ = false;
    QString exactPending_;
    bool exactAfterSuccess_ = false;
    QStringList exactX_;
    ExactCheck *exact_ = nullptr;
    // The texts, the time and the separator of the last solve that got past
    // the order, for «Ход решения», which follows the last solve whatever
    // its outcome.
    SolvedTexts lastSolveTexts_;
    QDateTime lastSolveTime_;
    char16_t lastSolveSeparator_ = u'.';
    QString lastSolveStatus_;

    StatusLine *statusLine_ = nullptr;
    SystemExchange *exchange_ = nullptr;
    TableActions *tableActions_ = nullptr;
    QAction *stepsAction_ = nullptr;
    StepsWindow *stepsWindow_ = nullptr;
};

// The window's face, embedded in the program; its family, or an empty text
// when it could not be loaded.
QString WindowFontFamily();

extern TForm1 *Form1;

// Working storage of the handlers, for the whole run.
extern int Order;
extern TMatrix MatrixA;
extern TVector VectorB;
extern TVector VectorX;
