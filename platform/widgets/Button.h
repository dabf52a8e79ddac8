#pragma once

#include <QPushButton>

// A push button that Enter clicks while it has the focus, and that is never
// the window's default button.
class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(const QString &text, QWidget *parent = nullptr);

    // The letter after "&" in the caption, or a null character.
    QChar accelerator() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The close button: caption "&Close", a door glyph, and a click that closes
// the window holding it.
class TBitBtn : public TButton {
    Q_OBJECT

public:
    explicit TBitBtn(QWidget *parent = nullptr);

    // The two 18 × 18 pictures side by side: enabled, then greyed.
    static QPixmap CloseGlyph();
};
