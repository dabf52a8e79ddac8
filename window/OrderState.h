#pragma once

#include <QString>

class TForm1;

// The order in force with everything that shows it: Edit1's text and the
// tables' counts. Undoing a change of order puts all of it back.
class OrderState {
public:
    static OrderState Of(const TForm1 &form);

    void restore(TForm1 &form) const;

    // As typing order into Edit1 and pressing "Изменить порядок" would.
    static void Apply(TForm1 &form, int order);

private:
    int order_ = 0;
    QString edit1_;
    int matrixCols_ = 1;
    int matrixRows_ = 1;
    int vectorRows_ = 1;
    int solutionRows_ = 1;
};
