#!/usr/bin/env python3
"""key_copy_leak.py lets through Qt's leak of a key copy and nothing else: a report as
LeakSanitizer gave it on Debian 12 (shortened to the frames that matter), the same leak as Debian
13's Qt 6.8 reports it, and the Debian 12 report with one thing more or less, each of which must
fail."""

import sys

import key_copy_leak  # beside this file, which Python looks in first

HEADER = ["==1==ERROR: LeakSanitizer: detected memory leaks", ""]
COPY = """Direct leak of 88 byte(s) in 1 object(s) allocated from:
    #0 0x7f9e25eb94c8 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x7f9e25236349  (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x436349)
    #2 0x7f9e249214b5 in QCoreApplicationPrivate::sendThroughApplicationEventFilters(QObject*, QEvent*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1214b5)
    #3 0x7f9e25782a8f in QApplicationPrivate::notify_helper(QObject*, QEvent*) (/lib/x86_64-linux-gnu/libQt6Widgets.so.6+0x182a8f)
    #4 0x7f9e249238b7 in QCoreApplication::notifyInternal2(QObject*, QEvent*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1238b7)
    #5 0x7f9e24f8f22a in QGuiApplicationPrivate::processKeyEvent(QWindowSystemInterfacePrivate::KeyEvent*) (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x18f22a)
    #6 0x55f8ec604d26 in tavelune::toolkit::messageBox(QWidget*, QString const&, QString const&, tavelune::texts::BoxStyle) ../../ui/toolkit.cpp:120
""".splitlines() + [""]
TEXT = """Indirect leak of 20 byte(s) in 1 object(s) allocated from:
    #0 0x7f9e25eb89cf in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7f9e249f72b2 in QArrayData::allocate(QArrayData**, long long, long long, long long, QArrayData::AllocationOption) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1f72b2)
    #2 0x7f9e249d5aaa in QString::QString(long long, Qt::Initialization) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1d5aaa)
    #3 0x7f9e249dfab3 in QString::fromUtf8(QByteArrayView) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1dfab3)
    #4 0x7f9e2531571b in QXkbCommon::lookupString(xkb_state*, unsigned int) (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x51571b)
""".splitlines() + [""]
# Qt 6.8 allocates the key's text through QArrayData::allocate2.
TEXT_QT68 = """Indirect leak of 20 byte(s) in 1 object(s) allocated from:
    #0 0x7fd3cd8f4c57 in malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x7fd3cc278817 in QArrayData::allocate2(QArrayData**, long long, QArrayData::AllocationOption) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x278817) (BuildId: 94d9d631bd658383e9aa6c5526e73c2470b61dd1)
    #2 0x7fd3cc2489bc in QString::QString(long long, Qt::Initialization) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x2489bc) (BuildId: 94d9d631bd658383e9aa6c5526e73c2470b61dd1)
    #3 0x7fd3cc254ec7 in QString::fromUtf8(QByteArrayView) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x254ec7) (BuildId: 94d9d631bd658383e9aa6c5526e73c2470b61dd1)
    #4 0x7fd3ccbee527 in QXkbCommon::lookupString(xkb_state*, unsigned int) (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x5ee527) (BuildId: 4a8c0dd44716754777613796c3caa9f5132a2107)
""".splitlines() + [""]
COPY_QT68 = """Direct leak of 88 byte(s) in 1 object(s) allocated from:
    #0 0x7fd3cd8f5778 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x7fd3ccaf4e61  (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x4f4e61) (BuildId: 4a8c0dd44716754777613796c3caa9f5132a2107)
    #2 0x7fd3cc195cf5 in QCoreApplicationPrivate::sendThroughApplicationEventFilters(QObject*, QEvent*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x195cf5) (BuildId: 94d9d631bd658383e9aa6c5526e73c2470b61dd1)
    #3 0x7fd3cd1b49ef in QApplicationPrivate::notify_helper(QObject*, QEvent*) (/lib/x86_64-linux-gnu/libQt6Widgets.so.6+0x1b49ef) (BuildId: f54ca06ec5d47863c8e244d84de00dfcda9bde6e)
    #4 0x7fd3cc19656f in QCoreApplication::notifyInternal2(QObject*, QEvent*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x19656f) (BuildId: 94d9d631bd658383e9aa6c5526e73c2470b61dd1)
    #5 0x7fd3cc7e0e6a in QGuiApplicationPrivate::processKeyEvent(QWindowSystemInterfacePrivate::KeyEvent*) (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x1e0e6a) (BuildId: 4a8c0dd44716754777613796c3caa9f5132a2107)
""".splitlines() + [""]
# A leak of the game's own, made in its event filter while it handles a key.
GAME = """Direct leak of 24 byte(s) in 1 object(s) allocated from:
    #0 0x7f9e25eb94c8 in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95
    #1 0x55f8ec617998 in tavelune::GameWindow::eventFilter(QObject*, QEvent*) ../../ui/game_window.cpp:140
    #2 0x7f9e249214b5 in QCoreApplicationPrivate::sendThroughApplicationEventFilters(QObject*, QEvent*) (/lib/x86_64-linux-gnu/libQt6Core.so.6+0x1214b5)
    #3 0x7f9e24f8f22a in QGuiApplicationPrivate::processKeyEvent(QWindowSystemInterfacePrivate::KeyEvent*) (/lib/x86_64-linux-gnu/libQt6Gui.so.6+0x18f22a)
""".splitlines() + [""]
# A copy-like stack outside key handling: Qt Gui's filter, but for another event.
OTHER_EVENT = [line.replace("processKeyEvent(QWindowSystemInterfacePrivate::KeyEvent*)",
                            "processMouseEvent(QWindowSystemInterfacePrivate::MouseEvent*)")
               for line in COPY]
SUMMARY = ["SUMMARY: AddressSanitizer: 108 byte(s) leaked in 2 allocation(s)."]
ERROR = ["==1==ERROR: AddressSanitizer: heap-use-after-free on address 0x602000000010"]

cases = [
    ("the copy and its text", HEADER + COPY + TEXT + SUMMARY, True),
    ("the copy alone", HEADER + COPY + SUMMARY, True),
    ("the copy and its text from Qt 6.8", HEADER + COPY_QT68 + TEXT_QT68 + SUMMARY, True),
    ("a leak of the game's beside them", HEADER + COPY + TEXT + GAME + SUMMARY, False),
    ("the text without the copy", HEADER + TEXT + SUMMARY, False),
    ("Qt Gui's filter outside key handling", HEADER + OTHER_EVENT + TEXT + SUMMARY, False),
    ("an invalid access before the leaks", ERROR + HEADER + COPY + TEXT + SUMMARY, False),
    ("no leak report at all", ERROR, False),
]
failures = 0
for name, report, expected in cases:
    if key_copy_leak.only_key_copies(report) != expected:
        failures += 1
        print(f"FAIL: {name}: {'refused' if expected else 'let through'}")
print(f"{len(cases) - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
