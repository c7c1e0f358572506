// The base of the auxiliary windows, each in a file of its own: created once at
// start-up and shown or hidden, never destroyed. Those whose features are not built yet
// are empty frames.
#pragma once

#include <QDialog>

namespace tessary {

class AuxWindow : public QDialog {
    Q_OBJECT
public:
    AuxWindow(const QString& name, const QString& caption, QWidget* parent);
};

} // namespace tessary
