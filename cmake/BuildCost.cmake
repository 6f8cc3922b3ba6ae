# What the build spends its CPU on, and what it need not spend.
#
# Most of a translation unit's time goes into parsing the Qt headers and into
# optimising. The program's libraries are built several sources to a
# translation unit, so the headers are parsed once for each batch. Each test
# program is one source: the Qt test programs share one precompiled header of
# the Qt, GoogleTest and standard headers. Test code is built without
# optimisation and with line tables only: it is not what a benchmark or a
# user runs, and a failing test still gets a stack trace with file and line.
# The program, the libraries and the benchmarks keep the build type's flags.
# Linking goes through lld where it is installed: it links the hundred-odd
# test programs in a fraction of the time GNU ld takes.

find_program(KOVA_LLD NAMES ld.lld)
if(KOVA_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# ccache caches precompiled headers and the files using them only when told
# that the header's time stamp and its macros may be trusted. In its depend
# mode it learns a file's headers from the compiler's dependency output
# instead of running the preprocessor first: on an empty cache that
# preprocessor run added about 120 CPU-s to the sanitizer build.
#
# Paths below the folder that holds both the source and the build folder
# are hashed relative to the build folder, so another build folder beside
# this one (the package check's second build) finds this one's results. The
# folder a file is compiled in is hashed as the compiler records it, after
# the folder maps of cmake/DebianFlags.cmake: a result is reused only where
# the compiler would have made the same file, so two builds from different
# folders differ where a path gets through unmapped.
file(REAL_PATH ${CMAKE_SOURCE_DIR} kova_ccache_base)
file(REAL_PATH ${CMAKE_BINARY_DIR} kova_build_real)
cmake_path(IS_PREFIX kova_ccache_base ${kova_build_real} kova_inside)
while(NOT kova_inside)
  cmake_path(GET kova_ccache_base PARENT_PATH kova_ccache_base)
  cmake_path(IS_PREFIX kova_ccache_base ${kova_build_real} kova_inside)
endwhile()
foreach(lang C CXX)
  if(CMAKE_${lang}_COMPILER_LAUNCHER MATCHES "ccache$")
    set(extra "")
    if(NOT kova_ccache_base STREQUAL "/")
      set(extra CCACHE_BASEDIR=${kova_ccache_base})
    endif()
    set(CMAKE_${lang}_COMPILER_LAUNCHER
        env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        CCACHE_DEPEND=1 CCACHE_HASHDIR=1 ${extra}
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

# Flags of test code: no optimisation (which also leaves out the checks of
# _FORTIFY_SOURCE, cmake/DebianFlags.cmake), line tables only; under the fuzz
# build, no coverage instrumentation (only the fuzz targets need it, and they
# see the libraries' coverage).
set(KOVA_TEST_CODE_OPTIONS -O0 -g1)
if(KOVA_FUZZ)
  list(APPEND KOVA_TEST_CODE_OPTIONS -fno-sanitize=fuzzer-no-link)
endif()

# Qt Test gives each target the folders it was defined in as definitions
# (QT_TESTCASE_BUILDDIR, QT_TESTCASE_SOURCEDIR), for QFINDTESTDATA, which
# no test uses (they find their data through KOVA_TEST_DATA). Without them
# the Qt test programs of every folder have the same definitions and can
# share one precompiled header.
if(TARGET Qt6::Test)
  set_property(TARGET Qt6::Test PROPERTY INTERFACE_COMPILE_DEFINITIONS QT_TESTLIB_LIB)
endif()

# A library built a batch of sources to a translation unit: the Qt headers
# are parsed once per batch instead of once per source, and most of a small
# source's time is just that (a precompiled header costs about as much to
# load as such a batch takes to parse them). Names at file scope of the
# sources of one folder must therefore differ, or be one shared declaration.
function(kova_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
endfunction()

# A test program or test library: the test flags, and the Qt, GoogleTest and
# Qt Test headers precompiled once for all Qt test programs. The first Qt
# test program makes the precompiled header, the others reuse it: their
# flags and definitions match (the same test flags, the same libraries, the
# same KOVA_TEST_DATA). QT names whether the target links Qt Test and the
# Qt libraries.
#
# A test program runs moc only when one of its sources declares a QObject:
# otherwise moc's empty output would still be compiled, with the precompiled
# header, once per test program.
function(kova_test_code target)
  cmake_parse_arguments(K "QT" "" "" ${ARGN})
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
    get_property(owner GLOBAL PROPERTY KOVA_TEST_PCH_OWNER)
    if(owner)
      target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
      kova_cxx_only(headers ${KOVA_PCH_QT} <gtest/gtest.h> <QtTest/QTest>)
      target_precompile_headers(${target} PRIVATE ${headers})
      set_property(GLOBAL PROPERTY KOVA_TEST_PCH_OWNER ${target})
    endif()
  endif()
endfunction()
