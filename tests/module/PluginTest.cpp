// Loads the built plugin file the way the host does and checks what the host relies on: the
// metadata, the module interface and its answers, the one instance, and the exported symbols.

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPluginLoader>
#include <QPointer>
#include <QProcess>

#include <dlfcn.h>
#include <gtest/gtest.h>

// What the host sees of the module: the same operations in the same slots, under the same
// interface identifier. Declared here, not included, so that the test shares no code with the
// plugin.
class BrivantoHost;
class BrivantoModule {
public:
    virtual ~BrivantoModule() = default;
    virtual int apiVersion() const = 0;
    virtual int product() const = 0;
    virtual QString name() const = 0;
    virtual QString version() const = 0;
    virtual void install(BrivantoHost* host) = 0;
};

Q_DECLARE_INTERFACE(BrivantoModule, "br.com.brivanto.Brivanto.Module/1")

namespace {

const char* const kInterfaceId = "br.com.brivanto.Brivanto.Module/1";

class PluginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // TOPO_PLUGIN_FILE must be a string literal macro naming the built plugin, since
        // QStringLiteral and dlopen both take it as it stands.
        loader.setFileName(QStringLiteral(TOPO_PLUGIN_FILE));
        // A fatal failure here skips the test body. The loader is never unloaded, so the library
        // stays loaded across the tests that each fixture's loader runs.
        ASSERT_TRUE(loader.load()) << loader.errorString().toStdString();
    }

    QPluginLoader loader;
};

// qt_metacast returns the address of the part of the object that the name stands for, so for the
// interface it is the BrivantoModule base inside the object, and the static_cast from void* takes
// it unchanged. It returns null for an unknown name, and object must not be null.
BrivantoModule* asModule(QObject* object, const char* name)
{
    return static_cast<BrivantoModule*>(object->qt_metacast(name));
}

TEST_F(PluginTest, MetadataNamesTheInterfaceTheClassAndTheThreeKeys)
{
    const QJsonObject meta = loader.metaData();
    EXPECT_EQ(meta.value(QStringLiteral("IID")).toString(), QLatin1String(kInterfaceId));
    EXPECT_TRUE(meta.value(QStringLiteral("IID")).toString().endsWith(".Brivanto.Module/1"));
    EXPECT_EQ(meta.value(QStringLiteral("className")).toString(), QStringLiteral("TopoModule"));

    const QJsonObject data = meta.value(QStringLiteral("MetaData")).toObject();
    // keys() comes back sorted, so this checks that there are exactly these three keys and nothing
    // else, but not their order in the file.
    EXPECT_EQ(data.keys(), (QStringList{"nome", "produto", "versao"}));
    EXPECT_EQ(data.value(QStringLiteral("nome")).toString(), QStringLiteral("Brivanto Topografia"));
    EXPECT_EQ(data.value(QStringLiteral("produto")).toString(), QStringLiteral("TOPO"));
    EXPECT_EQ(data.value(QStringLiteral("versao")).toString(), QStringLiteral("1.0"));
}

TEST_F(PluginTest, MetadataObjectKeepsTheKeysInFileOrder)
{
    // QJsonObject sorts its keys, so read the CBOR map that the v2 query hands out.
    void* handle = dlopen(TOPO_PLUGIN_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr);
    struct MetaData {
        const uchar* data;
        qsizetype size;
    };
    using Query = MetaData (*)();
    // The function pointer type has to match what the plugin returns, a data pointer and a size. A
    // dlopen of the file that the fixture already loaded gives the same library with one more
    // reference.
    auto query = reinterpret_cast<Query>(dlsym(handle, "qt_plugin_query_metadata_v2"));
    ASSERT_NE(query, nullptr);
    const MetaData md = query();
    const QByteArray bytes(reinterpret_cast<const char*>(md.data), md.size);
    const qsizetype nome = bytes.indexOf("nome");
    const qsizetype produto = bytes.indexOf("produto");
    const qsizetype versao = bytes.indexOf("versao");
    // These three checks together also prove that each key is present. A missing key gives -1, so
    // with nome at 10 and produto at -1 the first comparison fails.
    EXPECT_GE(nome, 0);
    EXPECT_LT(nome, produto);
    EXPECT_LT(produto, versao);
    // This drops only this test's reference; the loader's own reference keeps the library mapped.
    dlclose(handle);
}

TEST_F(PluginTest, CastsToTheModuleInterfaceAndAnswersItsConstants)
{
    QObject* root = loader.instance();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->metaObject()->className(), "TopoModule");

    BrivantoModule* module = qobject_cast<BrivantoModule*>(root);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->apiVersion(), 15);
    EXPECT_EQ(module->product(), 4);
    EXPECT_EQ(module->name(), QStringLiteral("Brivanto Topografia"));
    EXPECT_EQ(module->version(), QStringLiteral("1.0"));
}

TEST_F(PluginTest, MetacastGivesTheInterfaceBaseByBothNames)
{
    QObject* root = loader.instance();
    ASSERT_NE(root, nullptr);
    BrivantoModule* byName = asModule(root, "BrivantoModule");
    BrivantoModule* byId = asModule(root, kInterfaceId);
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, byId);
    // The interface base does not sit at the QObject's address, so reading root itself as a
    // BrivantoModule would be wrong; only the metacast result may be used.
    EXPECT_NE(static_cast<void*>(byName), static_cast<void*>(root));
    EXPECT_EQ(root->qt_metacast("TopoModule"), static_cast<void*>(root));
    // A null name gets null back. "QObject" falls through to QObject's own metacast, which returns
    // the object itself.
    EXPECT_EQ(root->qt_metacast(nullptr), nullptr);
    EXPECT_EQ(root->qt_metacast("QObject"), static_cast<void*>(root));
    EXPECT_EQ(root->qt_metacast("SomethingElse"), nullptr);
}

TEST_F(PluginTest, KeepsOneInstanceUntilTheHostDeletesIt)
{
    QPointer<QObject> first = loader.instance();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(loader.instance(), first.data());
    // The instance has no parent, so nothing but the host owns it and deletes it.
    EXPECT_EQ(first->parent(), nullptr);

    delete first.data();
    EXPECT_TRUE(first.isNull());
    // After the deletion the next call builds a new instance. It is not compared with the first,
    // because the new object may reuse the freed address.
    QObject* second = loader.instance();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(qobject_cast<BrivantoModule*>(second), nullptr);
    EXPECT_EQ(loader.instance(), second);
}

TEST(PluginSymbols, ExportsOnlyTheTwoEntryPoints)
{
    QProcess nm;
    nm.start(QStringLiteral("nm"),
        {"-D", "--defined-only", "--format=just-symbols", QStringLiteral(TOPO_PLUGIN_FILE)});
    // The wait is 30 s in milliseconds. It also returns false when nm cannot start, so the tool
    // must be on PATH.
    ASSERT_TRUE(nm.waitForFinished(30000));
    ASSERT_EQ(nm.exitCode(), 0) << nm.readAllStandardError().toStdString();
    QStringList symbols
        = QString::fromUtf8(nm.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    symbols.sort();
    EXPECT_EQ(symbols, (QStringList{"qt_plugin_instance", "qt_plugin_query_metadata_v2"}));
}

} // namespace
