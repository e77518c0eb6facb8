#!/usr/bin/env python3
"""Tests of rename.py: identifiers change, literals and comments do not, the two-meaning names
go where they belong, and a tree renamed once is left alone the second time."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import rename  # noqa: E402


def renamed(rel: str, source: str, shared=frozenset({"TransEffect"})) -> str:
    warnings: list[str] = []
    out, _ = rename.rename_source(rel, source, set(shared), warnings.append)
    return out


class Renames(unittest.TestCase):
    def test_code_changes_literals_and_comments_do_not(self):
        cases = [
            # (file, before, after)
            ("game/play/TransitionEffect.cpp",
             't.method("_ButtonAnim", &T::_ButtonAnim);',
             't.method("_ButtonAnim", &T::buttonAnim);'),
            ("game/x.cpp", 'log("AdsManager"); AdsManager a; // AdsManager here',
             'log("AdsManager"); CrossPromoTile a; // AdsManager here'),
            ("game/x.cpp", 'auto s = R"x(CurrentLevel "_FadeEffect")x"; char c = \'"\'; _FadeEffect(1);',
             'auto s = R"x(CurrentLevel "_FadeEffect")x"; char c = \'"\'; fadeEffect(1);'),
            ("game/x.cpp", "/* _LevelScaleAnim */ x_LevelScaleAnim(); _LevelScaleAnimX();",
             "/* _LevelScaleAnim */ x_LevelScaleAnim(); _LevelScaleAnimX();"),
            ("game/x.cpp", '#include "game/services/AdsManager.h"\n#include <AdsManager.h>\n',
             '#include "game/services/CrossPromoTile.h"\n#include <AdsManager.h>\n'),
        ]
        for rel, before, after in cases:
            with self.subTest(before=before):
                self.assertEqual(renamed(rel, before), after)

    def test_current_level_is_the_node_or_the_catalogue_position(self):
        cases = [
            ("game/play/TransitionEffect.cpp", "GlobalValues::CurLevelSelected = CurrentLevel;",
             "GlobalValues::CurLevelSelected = levelPosition;"),
            ("game/play/TransitionEffect.cpp", "if (gc->CurrentLevel) {}", "if (gc->levelNode) {}"),
            ("game/play/GameController.cpp", "CurrentLevel = level; TransEffect->CurrentLevel = p;",
             "levelNode = level; TransEffect->levelPosition = p;"),
            ("tests/game/play_test.cpp",
             "game::TransitionEffect* te() { return 0; }\nte()->CurrentLevel = 7; g->CurrentLevel;",
             "game::TransitionEffect* te() { return 0; }\nte()->levelPosition = 7; g->levelNode;"),
            ("app/a.cpp", "auto* t = n.getComponent<game::TransitionEffect>(); t->CurrentLevel;",
             "auto* t = n.getComponent<game::TransitionEffect>(); t->levelPosition;"),
        ]
        for rel, before, after in cases:
            with self.subTest(before=before):
                self.assertEqual(renamed(rel, before), after)

    def test_item_drag_by_qualifier_then_by_folder(self):
        cases = [
            ("bench/b.cpp", "first<game::ItemDrag>(); get<game::SameItemSort::ItemDrag>();",
             "first<game::JarSweetDrag>(); get<game::SameItemSort::ShelfSweetDrag>();"),
            ("game/mechanics/FootPrintCleaning/t.cpp", 'r.add<FootPrintCleaning::ItemDrag>("FootPrintCleaning.ItemDrag");',
             'r.add<FootPrintCleaning::LooseObjectDrag>("FootPrintCleaning.ItemDrag");'),
            ("game/mechanics/SameItemSort/ShelfLevels.cpp", "using SameItemSort::ItemDrag; ItemDrag* d;",
             "using SameItemSort::ShelfSweetDrag; ShelfSweetDrag* d;"),
            ("game/mechanics/ContainerFilling/c.cpp", 'r.add<ItemDrag>("ItemDrag");',
             'r.add<JarSweetDrag>("ItemDrag");'),
        ]
        for rel, before, after in cases:
            with self.subTest(before=before):
                self.assertEqual(renamed(rel, before), after)


    def test_a_reserved_name_without_a_plain_one_is_reported_not_guessed(self):
        warnings: list[str] = []
        source = "void _NewAnim(); void _FadeEffect(); int _WIN32x; // _Other\n"
        out, _ = rename.rename_source("game/x.cpp", source, set(), warnings.append)
        self.assertEqual(out, "void _NewAnim(); void fadeEffect(); int _WIN32x; // _Other\n")
        self.assertEqual([w.split("`")[1] for w in warnings], ["_NewAnim", "_WIN32x"])


class Tree(unittest.TestCase):
    def test_moves_files_and_a_second_run_changes_nothing(self):
        with tempfile.TemporaryDirectory() as tmp:
            root = Path(tmp)
            (root / "game/services").mkdir(parents=True)
            (root / "game/services/AdsManager.h").write_text("class AdsManager {};\n")
            (root / "game/services/use.cpp").write_text(
                '#include "game/services/AdsManager.h"\nvoid f() { add<AdsManager>("AdsManager"); }\n')
            script = [sys.executable, str(Path(rename.__file__)), str(root), "--no-format"]
            first = subprocess.run(script, capture_output=True, text=True, check=True).stdout
            self.assertIn("moved   game/services/AdsManager.h -> game/services/CrossPromoTile.h", first)
            self.assertEqual((root / "game/services/CrossPromoTile.h").read_text(), "class CrossPromoTile {};\n")
            self.assertEqual((root / "game/services/use.cpp").read_text(),
                             '#include "game/services/CrossPromoTile.h"\n'
                             'void f() { add<CrossPromoTile>("AdsManager"); }\n')
            second = subprocess.run(script, capture_output=True, text=True, check=True).stdout
            self.assertEqual(second.strip(), "nothing to rename: every name is plain already")


if __name__ == "__main__":
    unittest.main()
