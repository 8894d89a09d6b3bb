#include "command_recognizer.h"

namespace hostsim {

QString commandName(HostCommand command) {
  switch (command) {
    case HostCommand::MailCheck:
      return QStringLiteral("mail-check");
    case HostCommand::Inbox:
      return QStringLiteral("inbox");
    case HostCommand::NewMail:
      return QStringLiteral("new-mail");
    case HostCommand::Bath:
      return QStringLiteral("bath");
    case HostCommand::HowIsPet:
      return QStringLiteral("how-is-pet");
    case HostCommand::Snack:
      return QStringLiteral("snack");
    case HostCommand::Close:
      return QStringLiteral("close");
    case HostCommand::None:
    case HostCommand::AltDown:
    case HostCommand::Down:
      break;
  }
  return {};
}

HostCommand CommandRecognizer::press(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Alt || key == Qt::Key_Control || key == Qt::Key_Shift || key == Qt::Key_Meta)
    return HostCommand::None;
  const bool alt = modifiers.testFlag(Qt::AltModifier);
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
  const bool shift = modifiers.testFlag(Qt::ShiftModifier);

  const bool menuWasOpen = fileMenuOpen_;
  fileMenuOpen_ = false;
  if (menuWasOpen && alt && !ctrl) {
    switch (key) {
      case Qt::Key_M:
        return HostCommand::MailCheck;
      case Qt::Key_L:
        return HostCommand::Inbox;
      case Qt::Key_N:
        return HostCommand::NewMail;
      default:
        break;
    }
  }
  if (alt && !ctrl && !shift) {
    switch (key) {
      case Qt::Key_F:
        fileMenuOpen_ = true;
        return HostCommand::None;
      case Qt::Key_F4:
        return HostCommand::Close;
      case Qt::Key_Down:
        return HostCommand::AltDown;
      default:
        return HostCommand::None;
    }
  }
  if (ctrl && !alt && !shift) {
    switch (key) {
      case Qt::Key_9:
        return HostCommand::Bath;
      case Qt::Key_I:
        return HostCommand::HowIsPet;
      case Qt::Key_H:
        return HostCommand::Snack;
      default:
        return HostCommand::None;
    }
  }
  if (!ctrl && !alt && !shift && key == Qt::Key_Down) return HostCommand::Down;
  return HostCommand::None;
}

void CommandRecognizer::release(int key) {
  if (key == Qt::Key_Alt) fileMenuOpen_ = false;
}

}  // namespace hostsim
