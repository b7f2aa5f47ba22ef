#pragma once

#include <QFont>

// The kit's monospaced font (RobotoMono where installed, else the system's monospace).
QFont qvMonospaceFont(QFont base = QFont());
