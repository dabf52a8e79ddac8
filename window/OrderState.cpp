/*
 * Takes a snapshot of the order, Edit1's text and the row and column counts, and writes it back
 * for undo. Order lives outside the form, so it is saved and restored beside the widgets; the
 * cells' contents are not part of the snapshot.
 */
#include "OrderState.h"

#include "NumberText.h"
#include "StringGrid.h"
#include "Unit1.h"

#include <QLineEdit>

OrderState OrderState::Of(const TForm1 &form)
{
    OrderState state;
    state.order_ = Order;
    state.edit1_ = form.Edit1->text();
    state.matrixCols_ = form.StringGrid1->colCount();
    state.matrixRows_ = form.StringGrid1->rowCount();
    state.vectorRows_ = form.StringGrid2->rowCount();
    state.solutionRows_ = form.StringGrid3->rowCount();
    return state;
}

void OrderState::restore(TForm1 &form) const
{
    // Written back directly, not through Button1Click(), so Edit1 regains its old text even where
    // that differs from the order.
    Order = order_;
    form.Edit1->setText(edit1_);
    form.StringGrid1->setColCount(matrixCols_);
    form.StringGrid1->setRowCount(matrixRows_);
    form.StringGrid2->setRowCount(vectorRows_);
    form.StringGrid3->setRowCount(solutionRows_);
}

void OrderState::Apply(TForm1 &form, int order)
{
    form.Edit1->setText(QString::fromStdU16String(IntegerText(order)));
    form.Button1Click();
}
