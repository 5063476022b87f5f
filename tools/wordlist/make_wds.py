#!/usr/bin/env python3
"""Makes the spelling check's word list from a word list of one word a line
(UTF-8): one line in Windows-1252 in which every word is followed by one
blank. Words that the code page cannot hold are left out.

    make_wds.py /usr/share/dict/ngerman german.wds
"""
import os
import sys


def main(source, target):
    words = []
    skipped = 0
    with open(source, encoding="utf-8") as f:
        for line in f:
            word = line.strip()
            if not word or " " in word:
                continue
            try:
                words.append(word.encode("cp1252") + b" ")
            except UnicodeEncodeError:
                skipped += 1
    os.makedirs(os.path.dirname(os.path.abspath(target)), exist_ok=True)
    partial = target + ".part"
    with open(partial, "wb") as f:
        f.write(b"".join(words))
    os.replace(partial, target)
    print(f"{target}: {len(words)} words, {skipped} left out")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
