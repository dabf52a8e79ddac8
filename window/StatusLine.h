#pragma once

#include <QLabel>

// One line under the buttons that tells the outcome of the last exchange
// of texts; warnings stand out in red.
class StatusLine : public QLabel {
    Q_OBJECT

public:
    explicit StatusLine(QWidget *parent = nullptr);

    void showMessage(const QString &text);
    void showWarning(const QString &text);
    bool isWarning() const { return warning_; }

    static QColor WarningColor();

private:
    void display(const QString &text, bool warning);

    bool warning_ = false;
};
