#!/usr/bin/env python3
"""Prints what a screen reader reads of one application through AT-SPI: one line per object of
its windows, "window<TAB>role<TAB>name<TAB>labels", labels being the names of the objects that
label it ("|" between them). Line breaks inside names are written as \\n."""

import sys

import pyatspi


def flat(text):
    return (text or "").replace("\r", "").replace("\n", "\\n").replace("\t", " ")


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(flat(relation.getTarget(i).name))
    return "|".join(names)


def walk(node, window, depth):
    if node is None or depth > 12:
        return
    print("\t".join([flat(window), node.getRoleName(), flat(node.name), labels_of(node)]))
    for child in node:
        walk(child, window, depth + 1)


def main():
    wanted = sys.argv[1]
    found = False
    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.name != wanted:
            continue
        found = True
        for window in application:
            walk(window, window.name, 0)
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
