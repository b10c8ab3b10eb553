import { Component, type ReactNode } from "react";

import { captureError } from "@/core/errorReporter";

interface ErrorBoundaryProps {
  fallback: ReactNode;
  children: ReactNode;
}

/**
 * Replaces its content with the fallback once something below fails to render, and reports the failure. It
 * stays so until the page loads again. Written here rather than taken from the reporting SDK, which would
 * otherwise have to load with every window.
 */
export class ErrorBoundary extends Component<ErrorBoundaryProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  // React itself logs the failure with its component stack.
  override componentDidCatch(error: Error): void {
    captureError(error);
  }

  override render(): ReactNode {
    return this.state.failed ? this.props.fallback : this.props.children;
  }
}
