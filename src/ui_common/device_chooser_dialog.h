#pragma once
// The device chooser: the serial devices found on this machine (maker, product, path) and a
// path field for one that is not found (a pty, a Bluetooth rfcomm, an unusual driver). A
// chosen row fills the field; on OK the field's device is made the target of the COM<n>
// link in the working folder. A typed path must exist and be a character device: why it is
// not is said under the field, the dialog staying open. An older link is replaced; a file
// of that name that is not a link is left alone and the refusal shown, the dialog staying
// open.
#include <QDialog>
#include <vector>

#include "serial/serial_devices.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace m2::ui {

class DeviceChooserDialog final : public QDialog {
 public:
  static constexpr int kDeviceList = 2021;
  static constexpr int kPathEdit = 2022;
  static constexpr int kPathProblem = 2023;
  static constexpr int kOkButton = 1;
  static constexpr int kCancelButton = 2;

  DeviceChooserDialog(int portNumber, std::vector<SerialDevice> devices, QWidget* parent);

  void accept() override;

 protected:
  // A path typed while the list has the keyboard goes to the path field.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The field's device, or empty after saying why it cannot be linked.
  std::string checkedTarget();

  int m_portNumber;
  std::vector<SerialDevice> m_devices;
  QTreeWidget* m_list = nullptr;
  QLineEdit* m_path = nullptr;
  QLabel* m_problem = nullptr;
  QPushButton* m_ok = nullptr;
};

}  // namespace m2::ui
