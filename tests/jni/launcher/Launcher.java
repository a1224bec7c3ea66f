import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Path;

/**
 * Runs the bridge test from a class loader of its own, as an app's classes
 * are loaded on the phone: the system class loader does not see them, so a
 * native thread attached to the VM cannot find them by name.
 */
public final class Launcher {
    private Launcher() {}

    public static void main(String[] args) throws Exception {
        URL app = Path.of(args[0]).toUri().toURL();
        try (URLClassLoader loader = new URLClassLoader(new URL[] {app}, ClassLoader.getPlatformClassLoader())) {
            Thread.currentThread().setContextClassLoader(loader);
            Method main = loader.loadClass("org.tidepool.test.BridgeTest").getMethod("main", String[].class);
            main.invoke(null, (Object) new String[] {args[1]});
        }
    }
}
