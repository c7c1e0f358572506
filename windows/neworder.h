// The rearrange dialog: a list whose entries the user moves up and down (as a block when
// several are selected, also with Ctrl+Up and Ctrl+Down) or sorts A-Z, with "«unused»"
// entries kept last. OK gives the new order to the command that asked.
#pragma once

#include "core/organise/cells.h"
#include "windows/auxwindow.h"

class QListWidget;
class QPushButton;

namespace tessary {

class TNewOrder : public AuxWindow, public OrderDialog {
    Q_OBJECT
public:
    explicit TNewOrder(QWidget* parent);

    // OrderDialog: shows the entries modally; the new order on OK.
    std::optional<std::vector<int>> Rearrange(const OrderRequest& request) override;

    // The buttons' work, also for tests.
    void NOUpClick();
    void NODownClick();
    void SortAlphaClick();
    // The entries' indices in their present order.
    std::vector<int> CurrentOrder() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    OrderState State() const;
    void Show(const OrderState& state);

    QListWidget* list_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* sort_ = nullptr;
    OrderRequest request_;
};

} // namespace tessary
