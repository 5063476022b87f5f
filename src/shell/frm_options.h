#pragma once
// The options dialog "Optionen": copies the option values into its controls
// when it opens and back, after checking them, when the author confirms. It
// also manages the list background picture skin.bmp in the user's data folder.
#include <QDialog>
#include <QString>
#include <functional>

class QCheckBox;
class QFrame;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

class Frm_Options : public QDialog {
    Q_OBJECT
public:
    explicit Frm_Options(QWidget *parent = nullptr);

    static void ShowModal();
    // Full path of the list background picture.
    static QString SkinFilePath();
    // The German message that refuses the picture at path as a background
    // picture, empty when it may be used; read and decoded as any picture
    // file is, the decoded picture then in picture (when given). missing
    // (when given) tells whether nothing stands at the name.
    static QString CheckPictureFile(const QString &path, QImage *picture = nullptr, bool *missing = nullptr);

    void LoadOptionsFromRAM();
    // False when a value was refused (the dialog then stays open).
    bool SaveOptionsToRAM();

    // The picture file dialog; tests replace it. Returns "" when cancelled.
    std::function<QString(QWidget *)> ChoosePicture;

    // What the two "..." buttons do with a chosen path (also used by tests).
    // SetSkinFromFile copies the picture to skin.bmp at once; false (after a
    // message) when it is no usable picture or the copy failed.
    bool SetSkinFromFile(const QString &path);
    // Appends a typed file type to the list when it is new and well-formed.
    void AddFileType(const QString &answer);

    QTabBar *Tab_Options = nullptr;
    QFrame *Frm_OptionTab[5] = {};
    QCheckBox *Chk_General[5] = {};
    QCheckBox *Chk_Editor[3] = {};
    QCheckBox *Chk_ProjectManager[2] = {};
    QCheckBox *Chk_Debug[4] = {};
    QCheckBox *Chk_UseSkin[2] = {};
    QLineEdit *Txt_LinkDeep = nullptr;
    QLineEdit *Txt_DebugAccuracy = nullptr;
    QLineEdit *Txt_SkinFile = nullptr;
    QListWidget *Lst_FileTypes = nullptr;
    QPushButton *Cmd_FileTypeControl[2] = {};
    QPushButton *Cmd_SetSkin = nullptr;
    QPushButton *Cmd_OpenFile = nullptr;
    QPushButton *Cmd_Control[2] = {};

    void Tab_Options_Click();
    void Cmd_Control_Click(int index);
    void Chk_UseSkin_Click(int index);
    void Cmd_SetSkin_Click();
    void Cmd_OpenFile_Click();
    void Cmd_FileTypeControl_Click(int index);

private:
    QCheckBox *makeCheck(QWidget *frame, const QString &caption);
    bool checkWorkScreenPicture();
};
