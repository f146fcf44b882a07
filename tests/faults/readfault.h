#pragma once
// The test's side of readfault.c: while a ReadFault lives, read() on its file
// gives the first `goodBytes` bytes and then fails with EIO.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class ReadFault {
public:
    // False when the test runs without the preloaded library (started by hand).
    static bool available() { return qgetenv("LD_PRELOAD").contains("readfault"); }

    ReadFault(const QString &path, qint64 goodBytes)
    {
        qputenv("VERSIDRA_READ_FAULT_PATH", path.toLocal8Bit());
        qputenv("VERSIDRA_READ_FAULT_AFTER", QByteArray::number(goodBytes));
    }
    ~ReadFault() { qunsetenv("VERSIDRA_READ_FAULT_PATH"); }
    ReadFault(const ReadFault &) = delete;
    ReadFault &operator=(const ReadFault &) = delete;
};
