#!/usr/bin/env python3
"""Tests of the layer check on small trees: a clean tree passes, and each kind of fault, an
upward include among them, makes it fail."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import checklayers  # noqa: E402

ORDER = ['platform/codepage', 'platform/drawing', 'document', 'objects', 'app/ui', 'app']


class LayerCheckTest(unittest.TestCase):
    def tree(self, files):
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: __import__('shutil').rmtree(root))
        widgets = os.path.join(root, 'QtWidgets')
        os.makedirs(widgets)
        for name in ('QWidget', 'QDialog', 'qwidget.h'):
            open(os.path.join(widgets, name), 'w').close()
        src = os.path.join(root, 'src')
        for rel, text in files.items():
            path = os.path.join(src, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        return checklayers.check(src, ORDER, widgets)

    CLEAN = {
        'platform/codepage/cp.h': '#pragma once\n#include <string>\n',
        'platform/drawing/dc.cpp': '#include "platform/drawing/dc.h"\n#include "platform/codepage/cp.h"\n'
                                   '#include <QPainter>\n',
        'document/doc.cpp': '#include "document/doc.h"\n#include "platform/drawing/dc.h"\n',
        'objects/box.cpp': '#include "document/doc.h"\n#include "objects/box.h"\n',
        'app/ui/page.cpp': '#include <QDialog>\n#include "objects/box.h"\n',
        'app/main.cpp': '#include <QApplication>\n#include "app/ui/page.h"\n',
    }

    def test_clean_tree_passes(self):
        self.assertEqual(self.tree(self.CLEAN), [])

    def test_each_fault_is_found(self):
        cases = {
            'upward include': ('document/doc.cpp', '#include "objects/box.h"\n', 'a layer above document'),
            'widget header outside ui': ('objects/box.cpp', '#include <QWidget>\n', 'widget header <QWidget>'),
            'widget header by module path': ('document/doc.h', '#include <QtWidgets/QDialog>\n', 'widget header'),
            'platform includes engine': ('platform/drawing/dc.cpp', '#include "document/doc.h"\n', 'a layer above'),
            'header in no layer': ('objects/box.h', '#include "tools/builder.h"\n', 'is in no layer'),
            'folder in no layer': ('views/frame.cpp', '', 'its folder views is in no layer'),
            'ui folder below app includes app': ('app/ui/page.h', '#include "app/wizard.h"\n', 'a layer above app/ui'),
        }
        for what, (rel, text, expected) in cases.items():
            with self.subTest(what):
                files = dict(self.CLEAN)
                files[rel] = files.get(rel, '') + text
                faults = self.tree(files)
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(expected, faults[0])
                self.assertTrue(faults[0].startswith(rel), faults[0])

    def test_a_source_that_no_target_lists_is_found(self):
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: __import__('shutil').rmtree(root))
        for rel, text in self.CLEAN.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        sources = [os.path.join(root, rel) for rel in self.CLEAN if rel.endswith('.cpp')]
        self.assertEqual(checklayers.check(root, ORDER, '', sources), [])
        faults = checklayers.check(root, ORDER, '', [s for s in sources if not s.endswith('box.cpp')])
        self.assertEqual(faults, ['objects/box.cpp: no target lists it'])

    def test_fault_makes_the_command_fail(self):
        files = dict(self.CLEAN)
        files['platform/codepage/cp.h'] += '#include "platform/drawing/dc.h"\n'
        root = tempfile.mkdtemp()
        self.addCleanup(lambda: __import__('shutil').rmtree(root))
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        self.assertEqual(checklayers.main(['--src', root, '--order'] + ORDER), 1)
        del files['platform/codepage/cp.h']
        os.remove(os.path.join(root, 'platform/codepage/cp.h'))
        self.assertEqual(checklayers.main(['--src', root, '--order'] + ORDER), 0)


if __name__ == '__main__':
    unittest.main()
