#!/usr/bin/env python3
"""Writes a realistic synthetic data.js with a given number of channels.

About 10 categories per group and 10 subcategories per category, 10 to 100 channels per
subcategory; Dutch words, accents and emoji in names; descriptions of 20 to 120 characters;
URL-like texts; and now and then members the editor does not know (numbers, nested objects,
booleans, null). The same seed gives the same file.

Usage: generate_data.py CHANNELS OUT [SEED]
       generate_data.py --shape NAME OUT      (an odd shape: see SHAPES)
"""

import json
import random
import sys

WORDS = [
    "muziek", "beeld", "fotografie", "reacties", "koken", "reizen", "natuur", "techniek",
    "geschiedenis", "wetenschap", "sport", "fietsen", "tuinieren", "knutselen", "dieren",
    "zang", "gitaar", "piano", "café", "crème", "één", "ruïne", "geïnteresseerd", "coördinatie",
    "zeeën", "idee", "België", "Curaçao", "Nederland", "Zuid-Holland", "Fryslân", "straat",
    "boek", "film", "podcast", "nieuws", "humor", "spelletjes", "bouwen", "schilderen",
    "dansen", "yoga", "wandelen", "zeilen", "schaatsen", "vogels", "sterren", "kunst",
]
EMOJI = ["🎵", "📷", "🍳", "✈️", "🌳", "🔧", "📚", "⚽", "🎸", "🎹", "🐦", "⭐", "🎨", "😀", "🇳🇱"]


def name(rng, words=2):
    text = " ".join(rng.choice(WORDS) for _ in range(words))
    text = text[0].upper() + text[1:]
    if rng.random() < 0.15:
        text = rng.choice(EMOJI) + " " + text
    return text


def description(rng):
    length = rng.randint(20, 120)
    text = ""
    while len(text) < length:
        text += rng.choice(WORDS) + " "
    return text[:length].rstrip() or "x" * length


def unknown_members(rng, record):
    """Adds members the editor does not know to about one record in twenty."""
    if rng.random() >= 0.05:
        return
    kind = rng.randrange(5)
    if kind == 0:
        record["views"] = rng.randint(0, 10**9)
    elif kind == 1:
        record["rating"] = round(rng.uniform(0, 5), 2)
    elif kind == 2:
        record["meta"] = {"tags": [rng.choice(WORDS) for _ in range(3)], "verified": rng.random() < 0.5}
    elif kind == 3:
        record["archived"] = rng.random() < 0.5
    else:
        record["note"] = None


def channel(rng, serial):
    handle = rng.choice(WORDS).replace("é", "e").replace("ë", "e") + str(serial)
    record = {"name": name(rng), "desc": description(rng), "url": f"https://www.youtube.com/@{handle}"}
    unknown_members(rng, record)
    return record


def generate(total, seed):
    rng = random.Random(seed)
    groups = []
    made = 0
    while made < total:
        group = {"group": name(rng, 1), "categories": []}
        unknown_members(rng, group)
        for _ in range(rng.randint(8, 12)):
            if made >= total:
                break
            category = {"name": name(rng), "subcategories": []}
            unknown_members(rng, category)
            for _ in range(rng.randint(8, 12)):
                if made >= total:
                    break
                count = min(rng.randint(10, 100), total - made)
                sub = {"name": name(rng), "channels": [channel(rng, made + i) for i in range(count)]}
                unknown_members(rng, sub)
                category["subcategories"].append(sub)
                made += count
            group["categories"].append(category)
        groups.append(group)
    return groups


# Odd shapes that a hand-edited or hostile data.js may have; each is written compactly, as
# such files are, and each must open within the memory target and in time proportional to
# its size.
def zeros_text():
    """20 million top-level 0 elements: 40 MB, a record without members each."""
    return "const dashboardData = [" + ",".join(["0"] * 20_000_000) + "];\n"


def long_name_text():
    """One group whose name is 200 MB long."""
    return 'const dashboardData = [{"group": "' + "x" * 200_000_000 + '", "categories": []}];\n'


def deep_text():
    """A thousand groups, each with a member nested 1,000 levels deep in all (the limit of
    reading), arrays and objects taking turns: it reads, but its written form would be 4 GB,
    so a save is refused."""
    groups = []
    for i in range(1000):
        opening, closing = "", ""
        for level in range(3, 1001):
            opening += "[" if level % 2 else '{"k": '
            closing = ("]" if level % 2 else "}") + closing
        groups.append('{"group": "Diep %d", "x": %s0%s}' % (i, opening, closing))
    return "const dashboardData = [" + ",".join(groups) + "];\n"


SHAPES = {"zeros": zeros_text, "long-name": long_name_text, "deep": deep_text}


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--shape":
        with open(sys.argv[3], "w", encoding="utf-8", newline="\n") as out:
            out.write(SHAPES[sys.argv[2]]())
        return
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    total = int(sys.argv[1])
    seed = int(sys.argv[3]) if len(sys.argv) == 4 else 1
    text = "const dashboardData = " + json.dumps(generate(total, seed), indent=4, ensure_ascii=False) + ";\n"
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


if __name__ == "__main__":
    main()
