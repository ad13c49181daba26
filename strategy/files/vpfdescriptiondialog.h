#pragma once
// The editor's dialog for a map's display name and comment. It edits the
// description it is given in place (Apply and OK write both texts back);
// the description stays with its owner.
#include <QDialog>

class VPFDescription;

class VPFDescriptionDialog : public QDialog
{
    Q_OBJECT
public:
    explicit VPFDescriptionDialog(QWidget* parent = nullptr, bool modal = true);
    ~VPFDescriptionDialog() override;

    void setDescription(VPFDescription* description);

protected Q_SLOTS:
    virtual void slotOk();
    virtual void slotApply();

private:
    class VPFDescriptionDialogPrivate;
    VPFDescriptionDialogPrivate* d;
};
