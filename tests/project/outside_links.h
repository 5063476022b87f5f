#pragma once
// A site in dir/site whose page reaches files through symbolic links: the
// picture img/logo.gif leads to a file elsewhere, the folder assets to a
// private folder with a file only its owner may read, and img/innen.gif to
// a picture within the site. The page links the first two before the last.
#include "common/test_files.h"

#include <QFile>

inline bool MakeSiteWithOutsideLinks(const QString &dir, const QByteArray &morePage = QByteArray())
{
    const QString s = dir + "/site";
    return WriteBytes(s + "/index.htm", morePage + "<img src=\"img/logo.gif\"><a href=\"assets/geheim.txt\">g</a>"
                                                   "<img src=\"img/innen.gif\">")
           && WriteBytes(dir + "/anderswo/logo.gif", "GIF fremd") && WriteBytes(dir + "/privat/geheim.txt", "geheim")
           && QFile::setPermissions(dir + "/privat/geheim.txt", QFile::ReadOwner | QFile::WriteOwner)
           && WriteBytes(s + "/bilder/innen.gif", "GIF innen") && QDir().mkpath(s + "/img")
           && QFile::link(dir + "/anderswo/logo.gif", s + "/img/logo.gif") && QFile::link("../privat", s + "/assets")
           && QFile::link("../bilder/innen.gif", s + "/img/innen.gif");
}
