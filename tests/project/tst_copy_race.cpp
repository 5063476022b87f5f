// Copies onto a name in a group folder, where another user's program puts
// a link of theirs to a private file of the author's and a file of theirs at
// the name in turn without pause: whatever stands at the name at any moment,
// the copy never goes through the link, and the private file stays as it was.
#include "common/other_user.h"
#include "common/test_files.h"
#include "project/transfer_plan.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
constexpr uid_t kOther = 65534;
}

class TstCopyRace : public QObject {
    Q_OBJECT

private slots:
    void copyOntoToggledName()
    {
        if (const QString why = OtherUserUnavailable(); !why.isEmpty())
            QSKIP(qPrintable(why));
        QTemporaryDir top;
        QVERIFY(top.isValid());
        QCOMPARE(::chmod(QFile::encodeName(top.path()).constData(), 0755), 0);
        const QString own = top.filePath(QStringLiteral("eigen"));
        QVERIFY(QDir().mkdir(own));
        QCOMPARE(::chmod(QFile::encodeName(own).constData(), 0700), 0);
        const QString secret = own + QStringLiteral("/geheim.txt");
        const QByteArray notes("nur fuer mich\n");
        QVERIFY(WriteBytes(secret, notes));
        QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        const QString source = top.filePath(QStringLiteral("vorlage.css"));
        QVERIFY(WriteBytes(source, "body { color: black }\n"));
        const QString group = top.filePath(QStringLiteral("gruppe"));
        QVERIFY(QDir().mkdir(group));
        QCOMPARE(::chown(QFile::encodeName(group).constData(), 0, kOther), 0);
        QCOMPARE(::chmod(QFile::encodeName(group).constData(), 02775), 0);
        const QString name = group + QStringLiteral("/style.css");
        const QByteArray at = QFile::encodeName(name), swap = QFile::encodeName(group + QStringLiteral("/neu"));
        const QByteArray to = QFile::encodeName(secret);

        // The other user's program: a link of theirs and a file of theirs
        // put at the name in turn, again and again, for a bounded time.
        const pid_t toggler = ::fork();
        if (toggler == 0) {
            const gid_t groups[] = {kOther};
            if (::setgroups(1, groups) != 0 || ::setgid(kOther) != 0 || ::setuid(kOther) != 0)
                ::_exit(2);
            // Whatever the copies put at the name meanwhile, the next round
            // puts the link there again, then a file.
            for (long i = 0; i < 20'000'000; ++i) {
                ::unlink(swap.constData());
                if (::symlink(to.constData(), swap.constData()) != 0 || ::rename(swap.constData(), at.constData()) != 0)
                    ::_exit(3);
                const int fd = ::open(swap.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd < 0 || ::close(fd) != 0 || ::rename(swap.constData(), at.constData()) != 0)
                    ::_exit(4);
            }
            ::_exit(0);
        }
        QVERIFY(toggler > 0);
        // Until the other user's link has stood at the name.
        QElapsedTimer started;
        started.start();
        struct stat st {};
        while (!(::lstat(at.constData(), &st) == 0 && S_ISLNK(st.st_mode)) && started.elapsed() < 10000)
            QThread::yieldCurrentThread();

        int copied = 0, refused = 0;
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 3000 && timer.elapsed() < 30000; ++i) {
            if (CopyThroughTemporary(source, name))
                ++copied;
            else
                ++refused;
        }
        ::kill(toggler, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(toggler, &status, 0), toggler);
        QVERIFY2(WIFSIGNALED(status), "the other user's program ended early");

        QCOMPARE(ReadBytes(secret), notes);
        QCOMPARE(::lstat(QFile::encodeName(secret).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0600));
        QCOMPARE(st.st_nlink, nlink_t(1));
        // Both kinds of the name were met: copies made and copies refused.
        QVERIFY2(copied > 0 && refused > 0, qPrintable(QStringLiteral("%1 copied, %2 refused").arg(copied).arg(refused)));
    }
};

QTEST_GUILESS_MAIN(TstCopyRace)
#include "tst_copy_race.moc"
