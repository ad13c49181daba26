#pragma once
// The editor's texture-map import: the channels of a picture with one pixel
// per cell corner become the alphas of chosen ground textures, after the
// user confirms. The picture is imported into a texture map of its own first.
#include <QDialog>

class QComboBox;
class VnIntNumInput;
class VnTexMapImportDialogPrivate;
class VornaMap;

class VnTexMapImportDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VnTexMapImportDialog(QWidget* parent = nullptr, bool modal = false);
    ~VnTexMapImportDialog() override;

    void setMap(VornaMap* map);
    bool nothingToApply() const;

    // red, green, blue, alpha
    QComboBox* channelSelector(int channel) const;
    VnIntNumInput* resetInput(unsigned int texture) const;

public Q_SLOTS:
    void slotSelectTexMapImage();

protected Q_SLOTS:
    void slotOk();
    void slotApply();

private:
    VnTexMapImportDialogPrivate* d;
};
