#pragma once
// The clip preview: one picture at its natural size, GIF animations playing.
#include <QDialog>
#include <QPointer>

class QLabel;
class QMovie;

class Frm_ZTRPreView : public QDialog {
    Q_OBJECT
public:
    explicit Frm_ZTRPreView(QWidget *owner);

    QLabel *Pic_PreView = nullptr;
    QLabel *Gif_PreView = nullptr;

    // Loads the picture and sizes the window to it. On failure the author is
    // told what went wrong, the window closes itself, and false comes back.
    bool LoadImage(const QString &FileName);

    // The one preview of an owner: made on first use, reused afterwards.
    static Frm_ZTRPreView *instance(QWidget *owner);
    static bool exists() { return !s_window.isNull(); }
    // LoadImage, then shown modeless in front of the owner when it loaded.
    static bool Preview(QWidget *owner, const QString &FileName);

private:
    QMovie *m_movie = nullptr;
    static inline QPointer<Frm_ZTRPreView> s_window;
};
