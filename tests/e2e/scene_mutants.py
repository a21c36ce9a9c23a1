"""Damaged scene data through the real executable: a table of mutations over the shipped main scene,
a unit template and an animation file, each in a copy of the assets folder. Every one must be refused
with exit status 3 and a message that names the damaged file, and the object and field where the
damage is inside one.
usage: scene_mutants.py QUILLBROOK [ASSETS]"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

ASSETS = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# A number no real holds: written into the JSON text as it stands, not through json.dumps.
HUGE = "__HUGE__"


def find(node, where):
    """The object (a dict with "name") whose path from the file's root is `where`."""
    parts = where.strip("/").split("/")
    nodes = node["objects"] if "objects" in node else [node]
    found = None
    for part in parts:
        found = next((n for n in nodes if n.get("name") == part), None)
        if found is None:
            raise AssertionError(f"no object {where} in the shipped file")
        nodes = found.get("children", [])
    return found


def component(obj, type_name):
    for i, c in enumerate(obj.get("components", [])):
        if c.get("type") == type_name:
            return i, c
    raise AssertionError(f"{obj.get('name')} has no {type_name}")


def set_field(where, type_name, field, value):
    """Sets a component field; the message names components[i].FIELD of the object."""
    def mutate(doc):
        i, c = component(find(doc, where), type_name)
        c[field] = value
        return [where, f"'components[{i}].{field}'"]
    return mutate


def set_property(where, key, value):
    """Sets an object property such as layer or active; the message names it."""
    def mutate(doc):
        find(doc, where)[key] = value
        return [where, f"'{key}'"]
    return mutate


def first_number(value):
    """Puts HUGE in place of the first number of the file: the damage is in the text itself."""
    def mutate(doc):
        def walk(node):
            items = node.items() if isinstance(node, dict) else enumerate(node) if isinstance(node, list) else []
            for k, v in items:
                if isinstance(v, (int, float)) and not isinstance(v, bool):
                    node[k] = HUGE
                    return True
                if walk(v):
                    return True
            return False
        if not walk(doc):
            raise AssertionError("no number in the shipped file")
        return ["not valid JSON"]
    mutate.huge = value
    return mutate


def root_name(rel):
    with open(os.path.join(ASSETS, rel)) as f:
        return "/" + json.load(f)["name"]


def cases():
    knight = root_name("templates/hero_knight.json")
    return [
        ("scenes/main.json", first_number("1e400")),
        ("scenes/main.json", first_number("-1e400")),
        ("scenes/main.json", set_property("/GameManager", "layer", "8")),
        ("scenes/main.json", set_property("/GameManager", "active", "yes")),
        ("scenes/main.json", set_field("/GameManager", "GameManager", "myTerrain", "/NoSuchObject")),
        ("scenes/main.json", set_field("/GameManager", "GameManager", "myLevel", 1e39)),
        ("scenes/main.json", set_field("/Battlefield", "TerrainManager", "preEnemys", ["templates/no_such.json"])),
        ("scenes/main.json", set_field("/CheckEarning", "CheckEarning", "totalSend", "many")),
        ("templates/hero_knight.json", first_number("1e400")),
        ("templates/hero_knight.json", set_field(knight, "PlayerManager", "speedMove", "fast")),
        ("templates/hero_knight.json", set_field(knight, "PlayerManager", "myModel", "NoSuchChild")),
        ("templates/hero_knight.json", set_field(knight, "PlayerManager", "myBullet", "templates/hero_knight.json")),
        ("animations/hero_archer.json", first_number("-1e400")),
    ]


def run(exe, assets, data):
    env = dict(os.environ, QUILLBROOK_ASSETS=assets)
    r = subprocess.run([exe, "--headless", "--frames", "2", "--data-dir", data], env=env, capture_output=True,
                       text=True, timeout=120)
    return r.returncode, r.stderr


def main(exe):
    failed = []
    with tempfile.TemporaryDirectory() as work:
        assets = os.path.join(work, "assets")
        data = os.path.join(work, "data")
        shutil.copytree(ASSETS, assets)
        status, err = run(exe, assets, data)
        if status != 0:
            raise AssertionError(f"the unchanged copy does not start: {status} {err}")
        for rel, mutate in cases():
            path = os.path.join(assets, rel)
            with open(path) as f:
                original = f.read()
            doc = json.loads(original)
            words = [rel] + mutate(doc)
            text = json.dumps(doc).replace(f'"{HUGE}"', getattr(mutate, "huge", ""))
            with open(path, "w") as f:
                f.write(text)
            status, err = run(exe, assets, data)
            with open(path, "w") as f:
                f.write(original)
            missing = [w for w in words if w not in err]
            if status != 3 or missing:
                failed.append(f"{rel} {words[1:]}: status {status}, missing {missing}: {err.strip()[-400:]}")
    if failed:
        raise AssertionError("\n".join(failed))
    print("damaged scene data: every refusal exits 3 and names the file, object and field: ok")


if __name__ == "__main__":
    main(sys.argv[1])
