#pragma once

#include "Shell.h"
#include "StringGrid.h"
#include "Unit1.h"

#include <QLineEdit>
#include <QStringList>
#include <QTest>

// What the window suites share: the start-up of the program, failures caught
// in place of the error box, and the steps a user takes.

// Failures reported since the last clear, with the caption of the last.
struct Reports {
    QString caption;
    QStringList texts;
};

inline Reports &Reported()
{
    static Reports reports;
    return reports;
}

// Starts as the program does, installed as /usr/bin/Mereldant, with "." as
// the separator, and runs the suite with failures landing in Reported().
template <class Suite>
int RunWindowSuite(int argc, char *argv[])
{
    qputenv("LC_ALL", "C");
    ProgramEnvironment environment(argc, argv,
                                   {QStringLiteral("/usr/bin/Mereldant"), [](const QString &caption, const QString &text) {
                                        Reported().caption = caption;
                                        Reported().texts << text;
                                    }});
    Suite suite;
    return QTest::qExec(&suite, argc, argv);
}

// The window shown and active, as it is while the user works in it: only
// then do its keys reach its actions.
inline bool ShowActive(TForm1 &form)
{
    if (form.isActiveWindow())
        return true;
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

// A key as the user presses it with the focus in a table: it goes to the
// window, where its shortcuts are looked up, and on to the table.
inline void PressInTable(TForm1 &form, TStringGrid *table, Qt::Key key,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QVERIFY(ShowActive(form));
    table->setFocus();
    QTest::keyClick(form.windowHandle(), key, modifiers);
}

// Types the order into Edit1 and presses «Изменить порядок».
inline void SetOrder(TForm1 &form, const QString &order)
{
    form.Edit1->setText(order);
    form.Button1->click();
}

// Fills A row by row and B, a[i] and b[i] for row i + 1.
inline void TypeSystem(TForm1 &form, const QList<QStringList> &a, const QStringList &b)
{
    for (int i = 0; i < a.size(); ++i) {
        for (int j = 0; j < a[i].size(); ++j)
            form.StringGrid1->setCell(j + 1, i + 1, a[i][j]);
        form.StringGrid2->setCell(0, i + 1, b[i]);
    }
}

// The texts below X's header.
inline QStringList Solution(const TForm1 &form)
{
    QStringList texts;
    for (int i = 1; i < form.StringGrid3->rowCount(); ++i)
        texts << form.StringGrid3->cell(0, i);
    return texts;
}
