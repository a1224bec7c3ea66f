"""The words drawn into pictures, in the language being drawn.

Every word a picture shows is a text of data/strings.json: the drawing code
writes its English text (or an English text with "{name}" places, such as
"+{n} MOVES"), and `say` answers it in the language of the pass being drawn.
The art tool draws every picture once for each language; a picture whose
Chinese drawing differs from its English one goes to data/zh/ under the
same name (a sprite sheet holding one goes there whole), and the game looks
there first when it shows Chinese.

An English word drawn without its entry in the table, or a table entry
without a Chinese text, stops the build with the picture's text named, so
no picture with words is missing from either set.
"""
import json
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TABLE = os.path.join(ROOT, "data", "strings.json")

ENGLISH = "en"
# The languages other than English, each drawn into data/<code>/.
OTHER_LANGUAGES = ["zh"]

_language = ENGLISH
_table = None
# A Latin word of two letters or more: a word that must come from the table
# (single letters and signs, such as the "x" of a count, are not words).
_WORD = re.compile(r"[A-Za-z]{2,}")
_PLACE = re.compile(r"\{(\w+)\}")


class MissingWords(Exception):
    pass


def set_language(code):
    global _language
    _language = code


def language():
    return _language


def _entries():
    """(compiled English pattern, place names, texts) for every entry."""
    global _table
    if _table is None:
        with open(TABLE, encoding="utf-8") as f:
            table = json.load(f)
        _table = []
        for key, texts in table.items():
            if not isinstance(texts, dict) or not isinstance(texts.get(ENGLISH), str):
                continue
            english = texts[ENGLISH]
            names = _PLACE.findall(english)
            parts = _PLACE.split(english)
            # split gives text, name, text, name, ...: escape the texts.
            pattern = "".join(re.escape(p) if i % 2 == 0 else r"(.+?)" for i, p in enumerate(parts))
            _table.append((re.compile("^" + pattern + "$"), names, key, texts))
    return _table


def has_words(text):
    return bool(_WORD.search(text))


def say(text):
    """The picture text `text` (English) in the language being drawn."""
    if not has_words(text):
        return text
    for pattern, names, key, texts in _entries():
        m = pattern.match(text)
        if not m:
            continue
        said = texts.get(_language)
        if not isinstance(said, str) or not said:
            raise MissingWords('"%s" (%s) has no %s text in data/strings.json' % (text, key, _language))
        for name, value in zip(names, m.groups()):
            said = said.replace("{%s}" % name, value)
        return said
    raise MissingWords('the picture text "%s" is not in data/strings.json' % text)
