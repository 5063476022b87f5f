#pragma once
// The assistant pane: a narrow window docked at the right edge of the main
// window's client area. It shows one help sentence at a time, plays small
// animations, steps through the tips and looks up help texts for tags.
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMovie;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class Frm_Assistant : public QWidget {
    Q_OBJECT
public:
    // Loads the pane when it is not loaded. Null when loading failed: the
    // author was told, the menu mark is cleared and the editor goes on.
    static Frm_Assistant *instance();
    static bool exists();
    // Between its load and its unload; what the other windows ask.
    static bool IsLoaded();
    static void unload();
    // Loads and shows the pane; false when loading failed.
    static bool Show();
    // The pane's outer width in twips (0 while not loaded); the docked
    // windows leave this much room at the right.
    static double WidthTwips();

    // The text selected in the document window, asked by the "Hilfe" button
    // while a document is loaded. Installed at start-up.
    static std::function<QString()> SelectedCodeText;
    // After the pane unloads, the document window, the preview and the
    // checker panel take back its room. Installed at start-up.
    static std::function<void()> RefitOthers;

    // Shows MessageText and plays anim3 (index 1), anim4 (index 2) or the file
    // loaded last (any other index) for 0.8 seconds.
    void RunAnimation(int AnimationIndex, const QString &MessageText);

    void Cmd_UserHelp_Click(int index);
    // button: 1 left, 2 right (as the tip button reacts to the release).
    void Cmd_UserHelp_MouseUp(int index, int button);
    void Timer_Animation_Timer();
    void Form_Resize();
    // The main window's resize places the pane (loading and showing it); it
    // lets the other docked windows make room itself afterwards.
    void PlaceByMainWindow();

    QPushButton *Cmd_UserHelp[3] = {nullptr, nullptr, nullptr};
    QLineEdit *Txt_SearchText = nullptr;
    QPlainTextEdit *Lbl_HelpText = nullptr;
    QLabel *Gif_AssistantAnimation = nullptr;
    QTimer *Timer_Animation = nullptr;

    // What plays: the number N of animN.anm loaded last (0 none), whether it
    // plays, and its playing time in seconds.
    int animationFile() const { return m_animFile; }
    bool animationPlaying() const { return m_playing; }
    double animationDuration() const { return m_animDuration; }
    QMdiSubWindow *subWindow() const { return m_sub; }

    // Draws the idle animation (1..16); replaceable so that a test can choose.
    static std::function<int()> RandomIdleValue;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit Frm_Assistant(QWidget *parent = nullptr);
    ~Frm_Assistant() override;
    bool Form_Load();
    void Form_Unload();
    void ShowFrame();
    void LoadAnimation(int file);
    void Play();
    void StopAnimation();
    void ScheduleTimer();
    void LayoutControls();
    double Now() const;

    QMdiSubWindow *m_sub = nullptr;
    QWidget *m_grip = nullptr;
    QMovie *m_movie = nullptr;
    QString m_helpText;
    QElapsedTimer m_clock;      // monotonic: no wrap at midnight
    double m_animStart = 0;
    double m_animDuration = 0;
    double m_lastIdleAnimation = 0;
    int m_idleInterval = 5;
    int m_animFile = 0;
    bool m_playing = false;
    bool m_loaded = false;
    bool m_inResize = false;
    bool m_placedByMain = false;
};

// Registers Frm_Assistant in the registry and lets the pane tell the
// registry's assistant sentences.
void RegisterAssistant();
// RegisterAssistant() and the document window's selection for "Hilfe".
void InstallAssistant();
