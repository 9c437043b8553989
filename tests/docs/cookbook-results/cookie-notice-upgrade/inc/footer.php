<footer>
  <p>&copy; <?php echo SHOP_NAME; ?></p>
  <?php include 'inc/cookie-notice.php'; ?>
</footer>
