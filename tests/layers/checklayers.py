#!/usr/bin/env python3
"""The layer check: every file under the source root lies in a layer folder and includes only
headers of its own layer and the layers below it; platform layers include no engine header;
widget headers are included only in ui/ folders and by the programs' main.cpp.

usage: checklayers.py --src DIR [--widgets DIR] [--listed FILE] --order FOLDER [FOLDER ...]
The order is lowest first; DIR for --widgets is Qt's QtWidgets include folder; FILE lists the
sources the build compiles, one path a line, and every source file under DIR must be in it.
Prints one line per fault and exits 1 when there is any."""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc')


def folder_of(relpath):
    return os.path.dirname(relpath).replace(os.sep, '/')


def is_platform(folder):
    return folder == 'platform' or folder.startswith('platform/')


def may_include_widgets(relpath):
    parts = relpath.replace(os.sep, '/').split('/')
    return 'ui' in parts[:-1] or parts[-1] == 'main.cpp'


def widget_header_names(widgets_dir):
    names = set()
    if widgets_dir and os.path.isdir(widgets_dir):
        names.update(os.listdir(widgets_dir))
    names.add('QtWidgets')
    return names


def check(src, order, widgets_dir, listed=None):
    rank = {folder: i for i, folder in enumerate(order)}
    compiled = {os.path.realpath(p) for p in listed} if listed is not None else None
    widgets = widget_header_names(widgets_dir)
    faults = []
    for root, _, files in os.walk(src):
        for name in sorted(files):
            if not name.endswith(SOURCE_ENDINGS):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src).replace(os.sep, '/')
            own = folder_of(rel)
            if own not in rank:
                faults.append(f'{rel}: its folder {own or "."} is in no layer')
                continue
            if compiled is not None and not name.endswith('.h') and os.path.realpath(path) not in compiled:
                faults.append(f'{rel}: no target lists it')
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, header = m.groups()
                    where = f'{rel}:{number}'
                    if kind == '<':
                        first = header.split('/')[0]
                        if (first == 'QtWidgets' or header in widgets) and not may_include_widgets(rel):
                            faults.append(f'{where}: widget header <{header}> outside a ui/ folder')
                        continue
                    target = folder_of(header)
                    if target not in rank:
                        faults.append(f'{where}: "{header}" is in no layer')
                    elif rank[target] > rank[own]:
                        faults.append(f'{where}: "{header}" is in {target}, a layer above {own}')
                    elif is_platform(own) and not is_platform(target):
                        faults.append(f'{where}: "{header}" is engine code, which platform layers do not know')
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--src', required=True)
    parser.add_argument('--widgets', default='')
    parser.add_argument('--listed', default=None)
    parser.add_argument('--order', nargs='+', required=True)
    args = parser.parse_args(argv)
    listed = None
    if args.listed:
        with open(args.listed, encoding='utf-8') as f:
            listed = [line.strip() for line in f if line.strip()]
    faults = check(args.src, args.order, args.widgets, listed)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} layer faults')
        return 1
    print(f'layers in order: {" < ".join(args.order)}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
