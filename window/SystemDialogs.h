#pragma once

#include <QString>

class QWidget;

// What the window asks the user when systems go to and from files: a seam,
// so that tests can answer in the user's place.
class SystemDialogs {
public:
    enum class CloseAnswer { Save, Discard, Cancel };

    virtual ~SystemDialogs() = default;

    virtual CloseAnswer askSaveBeforeClose(QWidget *parent) = 0;
    // An empty name when the user cancels.
    virtual QString saveFileName(QWidget *parent, const QString &suggested) = 0;
    virtual QString openFileName(QWidget *parent, const QString &directory) = 0;
    virtual void showProblem(QWidget *parent, const QString &text) = 0;
};
