#pragma once

#include <QRect>
#include <QWidget>

#include <span>

class QScrollArea;

// A top-level window laid out from stored pixel positions at the designed
// density. Its client area scrolls when the scaled controls don't fit.
class TForm : public QWidget {
    Q_OBJECT

public:
    // Where a control stands at the designed density; for a grid, also the
    // width of its columns and the height of its rows.
    struct Placement {
        QWidget *control;
        QRect bounds;
        enum Sizing { Stored, HeightFollowsFont, FitsText } sizing = Stored;
        QSize cell = {};
    };

    explicit TForm(QWidget *parent = nullptr);

    // The controls' parent.
    QWidget *clientArea() const { return client_; }

    // Outer bounds (title bar and frame included) at the designed density.
    void setStoredGeometry(const QRect &outer);

    // The window font at the designed density, given as its pixel height;
    // layoutTextHeight is the height of "0" the layout was designed for.
    void setDesignedFont(const QFont &font, int layoutTextHeight);

    // Scales the font, the outer size and the grids' cells to the screen's
    // density, measures the font, and places the controls by the scaling rule.
    void placeControls(std::span<const Placement> layout);
    void placeControls(std::span<const Placement> layout, int density);

    int textHeight() const { return textHeight_; }
    // The density, in pixels per inch, the controls were placed for.
    int density() const { return density_; }

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitOuterSize();
    void settleOuterSize(QEvent *event);

    QScrollArea *scrollArea_;
    QWidget *client_;
    QRect storedGeometry_;
    QSize outerSize_;  // at the screen's density
    QSize fittedSize_; // the client size last given for it
    bool fitting_ = true;
    int designedFontHeight_ = 0;
    int layoutTextHeight_ = 0;
    int textHeight_ = 0;
    int density_ = 0;
    bool activated_ = false;
};
