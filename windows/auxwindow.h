// The auxiliary windows, created once at start-up and shown or hidden, never
// destroyed. Those whose features are not built yet are empty frames.
#pragma once

#include <QDialog>

namespace tessary {

class AuxWindow : public QDialog {
    Q_OBJECT
public:
    AuxWindow(const QString& name, const QString& caption, QWidget* parent);
};

class TFRWindow : public AuxWindow {
    Q_OBJECT
public:
    explicit TFRWindow(QWidget* parent) : AuxWindow("FRWindow", "Find", parent) {}
};

class TConfiguration : public AuxWindow {
    Q_OBJECT
public:
    explicit TConfiguration(QWidget* parent) : AuxWindow("Configuration", "Preferences", parent) {}
};

class TNewOrder : public AuxWindow {
    Q_OBJECT
public:
    explicit TNewOrder(QWidget* parent) : AuxWindow("NewOrder", "Rearrange", parent) {}
};

class TPreview : public AuxWindow {
    Q_OBJECT
public:
    explicit TPreview(QWidget* parent) : AuxWindow("Preview", "Preview", parent) {}
};

class TTrayScratchPad : public AuxWindow {
    Q_OBJECT
public:
    explicit TTrayScratchPad(QWidget* parent) : AuxWindow("TrayScratchPad", "TessaryPad", parent) {}
};

class TCoEditor : public AuxWindow {
    Q_OBJECT
public:
    explicit TCoEditor(QWidget* parent) : AuxWindow("CoEditor", "Co-Editor", parent) {}
};

class TEdColors : public AuxWindow {
    Q_OBJECT
public:
    explicit TEdColors(QWidget* parent) : AuxWindow("EdColors", "Editorial Colors", parent) {}
};

} // namespace tessary
