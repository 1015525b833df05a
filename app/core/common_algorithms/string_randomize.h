#pragma once

#include <QRandomGenerator>
#include <QString>

namespace palvo {

// Short random identifiers (not for anything that must be unguessable).
class StringRandomize {
public:
    static StringRandomize& instance();

    // Ten characters of A-Z, a-z and 0-9.
    QString getRandomString();

private:
    StringRandomize();
    QRandomGenerator generator_;
};

}  // namespace palvo
