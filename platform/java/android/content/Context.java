package android.content;

/** The part of an Android context that the native side uses: its class loader. */
public class Context {
    /** Like the app's loader on the device, it also accepts class names written with slashes. */
    private static final ClassLoader LOADER = new ClassLoader(Context.class.getClassLoader()) {
        @Override
        public Class<?> loadClass(String name) throws ClassNotFoundException {
            return super.loadClass(name.replace('/', '.'));
        }
    };

    public ClassLoader getClassLoader() {
        return LOADER;
    }
}
