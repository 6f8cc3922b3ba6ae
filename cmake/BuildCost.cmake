# What the build spends its CPU on, and what it need not spend.
#
# Most of a translation unit's time goes into parsing the Qt headers and into
# optimising. The program's libraries and the tests share one list of Qt and
# standard headers, precompiled once per library and once per test folder.
# Test code is built without optimisation and with line tables only: it is
# not what a benchmark or a user runs, and a failing test still gets a stack
# trace with file and line. The program, the libraries and the benchmarks keep
# the build type's flags.

# ccache caches precompiled headers and the files using them only when told
# that the header's time stamp and its macros may be trusted.
foreach(lang C CXX)
  if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache$")
    set(CMAKE_${lang}_COMPILER_LAUNCHER
        env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${CMAKE_${lang}_COMPILER_LAUNCHER})
  endif()
endforeach()

set(KOVA_PCH_QT
  <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QList>
  <QtCore/QHash> <QtCore/QMap> <QtCore/QSet> <QtCore/QVector> <QtCore/QObject>
  <QtCore/QFile> <QtCore/QDir> <QtCore/QFileInfo> <QtCore/QTimer>
  <QtCore/QElapsedTimer> <QtCore/QRegularExpression> <QtCore/QCoreApplication>
  <QtCore/QTemporaryDir> <QtCore/QTextStream>
  <QtGui/QAction> <QtGui/QPainter> <QtGui/QPixmap> <QtGui/QImage>
  <QtGui/QKeyEvent> <QtGui/QMouseEvent> <QtGui/QScreen> <QtGui/QGuiApplication>
  <QtWidgets/QApplication> <QtWidgets/QWidget> <QtWidgets/QDialog>
  <QtWidgets/QMainWindow> <QtWidgets/QLabel> <QtWidgets/QPushButton>
  <QtWidgets/QLineEdit> <QtWidgets/QGroupBox> <QtWidgets/QCheckBox>
  <QtWidgets/QRadioButton> <QtWidgets/QComboBox> <QtWidgets/QPlainTextEdit>
  <QtWidgets/QTextEdit> <QtWidgets/QTabWidget> <QtWidgets/QMenu>
  <QtWidgets/QMenuBar> <QtWidgets/QProgressBar> <QtWidgets/QFrame>
  <QtWidgets/QTableWidget> <QtWidgets/QTreeWidget> <QtWidgets/QToolBar>
  <QtWidgets/QToolButton> <QtWidgets/QBoxLayout> <QtWidgets/QGridLayout>
  <QtWidgets/QStyle> <QtWidgets/QScrollBar> <QtWidgets/QScrollArea>
  <QtWidgets/QSlider> <QtWidgets/QSpinBox> <QtWidgets/QMessageBox>
  <QtNetwork/QTcpSocket> <QtNetwork/QTcpServer> <QtNetwork/QUdpSocket>
  <QtSerialPort/QSerialPort>
  <algorithm> <array> <cstdint> <functional> <memory> <optional> <string> <vector>)

# C sources (none today) would get no precompiled header.
function(kova_cxx_only out)
  set(r "")
  foreach(h ${ARGN})
    list(APPEND r "$<$<COMPILE_LANGUAGE:CXX>:${h}>")
  endforeach()
  set(${out} ${r} PARENT_SCOPE)
endfunction()

# The Qt headers above, precompiled for one of the program's libraries.
function(kova_qt_pch target)
  kova_cxx_only(headers ${KOVA_PCH_QT})
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# Flags of test code: no optimisation, line tables only; under the fuzz
# build, no coverage instrumentation (only the fuzz targets need it, and they
# see the libraries' coverage).
set(KOVA_TEST_CODE_OPTIONS -O0 -g1)
if(KOVA_FUZZ)
  list(APPEND KOVA_TEST_CODE_OPTIONS -fno-sanitize=fuzzer-no-link)
endif()

# A test program or test library: the test flags, and the Qt, GoogleTest and
# Qt Test headers precompiled once per test folder. The first Qt test target
# of a folder (pch_from unset) makes the precompiled header, the others reuse
# it: their flags and definitions must match, which holds within a folder.
# QT_TEST names whether the target links Qt Test and the Qt libraries.
#
# A test program runs moc only when one of its sources declares a QObject:
# otherwise moc's empty output would still be compiled, with the precompiled
# header, once per test program.
function(kova_test_code target)
  cmake_parse_arguments(K "QT" "PCH_FROM" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${KOVA_TEST_CODE_OPTIONS})
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    get_target_property(sources ${target} SOURCES)
    set(moc OFF)
    foreach(src ${sources})
      get_filename_component(src ${src} ABSOLUTE)
      get_filename_component(base ${src} NAME_WLE)
      get_filename_component(dir ${src} DIRECTORY)
      foreach(f ${src} ${dir}/${base}.h)
        if(EXISTS ${f})
          file(STRINGS ${f} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
          if(hits)
            set(moc ON)
          endif()
        endif()
      endforeach()
    endforeach()
    set_target_properties(${target} PROPERTIES AUTOMOC ${moc})
  endif()
  if(K_QT)
    if(K_PCH_FROM)
      target_precompile_headers(${target} REUSE_FROM ${K_PCH_FROM})
    else()
      kova_cxx_only(headers ${KOVA_PCH_QT} <gtest/gtest.h> <QtTest/QTest>)
      target_precompile_headers(${target} PRIVATE ${headers})
    endif()
  endif()
endfunction()
